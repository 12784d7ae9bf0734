#include "payables/modality/leitor_codbar.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/errors.h"
#include "core/routines/database_routines.h"
#include "core/routines/station_routines.h"
#include "core/serial/dialogo_porta.h"
#include "core/serial/lampada_porta.h"
#include "core/serial/parametros_estacao.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

namespace kf::payables::modality {

namespace {

QString tr(const char* texto) { return QCoreApplication::translate("kf::payables::Modalidade", texto); }

const QString kCnab240 = QStringLiteral("CNAB 240");

// One row per bank: the edit for bills and tributes with bar code ("11") and
// for any other modality. Bradesco has two rows told apart by its layout.
struct DestinoLeitor {
    int banco;
    const char* leiaute;  // nullptr: any layout not matched by an earlier row
    const char* editOnze;
    const char* editOutras;
};

constexpr std::array<DestinoLeitor, 14> kDestinos{{
    {1, nullptr, "edtCodBarBB", "edtCodBarBB"},
    {33, nullptr, "edtCodBarraSantanderCtaTriComCodigoBarra", "edtCodBarSantander"},
    {41, nullptr, "EdtCodBarraBanrisulCtaTriComCodigoBarra", "edtBanrisulCodBarraTT"},
    {237, "CNAB 240", "edtCodBarraBradescoCtaTriComCodigoBarra", "edtCodBarBradesco"},
    {237, nullptr, "ed_Codigo_Barra", "ed_Codigo_Barra"},
    {341, nullptr, "edtCodBarItau", "edtCodBarItau"},
    {356, nullptr, "edtCodBarReal", "edtCodBarReal"},
    {399, nullptr, "edtCodBarHSBC", "edtCodBarHSBC"},
    {409, nullptr, "edtCodBarUnb", "edtCodBarUnb"},
    {422, nullptr, "edtSafraCodBarraTT", "edtSafraCodBarraTT"},
    {637, nullptr, "EdtCodBarraSofisaCtaTriComCodigoBarra", "edtSofisaCodBarraTT"},
    {745, nullptr, "edtCodBarCtb", "edtCodBarCtb"},
    {756, nullptr, "EdtCodBarraSicoobCtaTriComCodigoBarra", "EdtCodBarraSicoob"},
    {0, nullptr, nullptr, nullptr},  // no target: the message
}};

const std::array<IndicadorLeitor, 10> kIndicadores{{
    {"ComLed1Change", {"ComLed1", "ComLed12", "ComLed13", "ComLed14"}, "lblCodBarBrd"},
    {"ComLed2Change", {"ComLed2"}, "lblCodBarHSBC"},
    {"ComLed3Change", {"ComLed3"}, "lblCodBarBrasil"},
    {"ComLed4Change", {"ComLed4"}, "lblCodBarraReal"},
    {"ComLed5Change", {"ComLed5"}, "lblCodBarraUnb"},
    {"ComLed6Change", {"ComLed6"}, "lblCodBarraCtb"},
    {"ComLed7Change", {"ComLed7", "ComLed9", "ComLed10", "ComLed11"}, "lblCodBarraItau"},
    {"ComLed8Change", {"ComLed8"}, "lblCodBarraSantander"},
    {"ComLedSicoobChange", {"ComLedSicoob"}, "LblCodBarSicoob"},
    {"ComLedCtoSicoobChange", {"ComLedCtoSicoob"}, "LblCodBarCtoSicoob"},
}};

} // namespace

QString EditDoLeitorCodBar(std::optional<int> banco, const QString& modalidade, const QString& leiaute)
{
    if (!banco)
        return {};
    for (const auto& d : kDestinos) {
        if (d.banco != *banco || (d.leiaute && leiaute.trimmed() != QLatin1String(d.leiaute)))
            continue;
        return QString::fromLatin1(modalidade.trimmed() == u"11" ? d.editOnze : d.editOutras);
    }
    return {};
}

QString MensagemLeitorSemBanco() { return tr("Atenção!\rInforme o Banco da Modalidade para Ler o Codbar!"); }

QString MensagemLeitorNaoAbriu()
{
    return tr("Problemas ao abrir conexão com o leitor de CodBar!\r"
              "Verifique as suas configurações no cadastro de parâmetros ou no botão \"Leitor\" desta Tela!");
}

const std::array<IndicadorLeitor, 10>& IndicadoresLeitor() { return kIndicadores; }

const char* RotuloDoIndicador(const QString& indicador)
{
    for (const auto& i : kIndicadores)
        for (const char* nome : i.indicadores)
            if (nome && indicador == QLatin1String(nome))
                return i.rotulo;
    return nullptr;
}

QString TextoIndicador(bool aceso) { return aceso ? tr("Leitor CodBar ativado") : tr("Leitor CodBar desativado"); }

std::optional<serial::ConfiguracaoPorta> ConfiguracaoLeitorEstacao(int codigoEmpresa, const QString& estacao)
{
    const auto parametros = serial::LeParametrosPerifericos(codigoEmpresa, estacao);
    if (!parametros)
        return std::nullopt;
    serial::ConfiguracaoPorta c = serial::ConfiguracaoLeitorCodBar();
    serial::AplicaParametros(c, parametros->leitor);
    return c;
}

LeitorCodBar::LeitorCodBar(QObject* parent)
    : QObject(parent), ComPortLeitor(serial::ConfiguracaoLeitorCodBar())
{
    ComDataPacketLeitor.SetComPort(&ComPortLeitor);
    connect(&ComDataPacketLeitor, &serial::TComDataPacket::Packet, this, &LeitorCodBar::ComDataPacketLeitorPacket);
}

void LeitorCodBar::abre(const QString& portaNoLugar)
{
    if (ComPortLeitor.Connected())
        ComPortLeitor.Close();
    const auto configuracao = ConfiguracaoLeitorEstacao(EmpresaAtual(), NomeEstacao().toUpper());
    if (!configuracao)
        return;
    ComPortLeitor.Configuracao = *configuracao;
    if (!portaNoLugar.isEmpty())
        ComPortLeitor.Configuracao.porta = portaNoLugar;
    ComDataPacketLeitor.StartString.clear();
    ComDataPacketLeitor.StopString = QStringLiteral("\r\n");
    ComPortLeitor.Open();
}

void LeitorCodBar::AbrirLeitorCodBar(const QString& portaNoLugar)
{
    try {
        abre(portaNoLugar);
    } catch (const Error&) {
        MessageDlg(MensagemLeitorNaoAbriu(), MsgType::Error, mbOK);
    } catch (const db::DatabaseError&) {
        MessageDlg(MensagemLeitorNaoAbriu(), MsgType::Error, mbOK);
    }
}

void LeitorCodBar::B_LeitorClick(QWidget* parent)
{
    try {
        if (ComPortLeitor.Connected())
            ComPortLeitor.Close();
        serial::ConfiguraPorta(ComPortLeitor, parent);
        if (!ComPortLeitor.Connected())
            ComPortLeitor.Open();
    } catch (const Error&) {
        // The reader is optional: the user may go on typing codes.
    }
}

void LeitorCodBar::ComDataPacketLeitorPacket(const QString& pacote)
{
    const QString texto = pacote.trimmed();
    const auto linha = Linha ? Linha() : std::nullopt;
    if (!linha)
        return;
    const QString edit = EditDoLeitorCodBar(linha->banco, linha->modalidade, linha->leiaute);
    if (edit.isEmpty()) {
        MessageDlg(MensagemLeitorSemBanco(), MsgType::Error, mbOK);
        return;
    }
    if (Recebe)
        Recebe(edit, texto);
}

void PoeLinhaLeitor(QLineEdit* edit, const QString& texto)
{
    if (!edit)
        return;
    if (texto.size() > edit->maxLength())
        edit->setMaxLength(int(texto.size()));
    edit->setText(texto);
}

LeitorCodBar* AbreLeitorDaJanela(QWidget* janela, std::function<std::optional<LinhaLeitor>()> linha)
{
    auto* leitor = new LeitorCodBar(janela);
    leitor->Linha = std::move(linha);
    leitor->Recebe = [janela](const QString& edit, const QString& texto) {
        PoeLinhaLeitor(janela->findChild<QLineEdit*>(edit), texto);
    };
    for (const auto& i : kIndicadores) {
        auto* rotulo = janela->findChild<QLabel*>(QString::fromLatin1(i.rotulo));
        for (const char* nome : i.indicadores) {
            auto* led = nome ? janela->findChild<serial::TComLed*>(QString::fromLatin1(nome)) : nullptr;
            if (!led)
                continue;
            led->SetComPort(&leitor->ComPortLeitor);
            if (rotulo)
                QObject::connect(led, &serial::TComLed::Change, rotulo,
                                 [rotulo](bool aceso) { rotulo->setText(TextoIndicador(aceso)); });
        }
    }
    leitor->AbrirLeitorCodBar();
    return leitor;
}

} // namespace kf::payables::modality
