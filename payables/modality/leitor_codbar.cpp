/*
 * Turns each line of a serial bar-code reader into text in the code edit that suits the current
 * bank, modality and layout, and shows the port's state in lights and labels. A packet goes from
 * the splitter to ComDataPacketLeitorPacket, which asks Linha for the row, finds an edit name in
 * the kDestinos table and passes name and text to Recebe. AbreLeitorDaJanela supplies both
 * callbacks and wires only lights that already exist, so MontaIndicadoresLeitor has to run before
 * it on a window that lacks them. PoeLinhaLeitor and its guard object then handle lines longer
 * than the edit's typing limit.
 */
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
#include <QLayout>
#include <QLineEdit>

#include <algorithm>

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

// The first matching row wins, so the 237 row with a layout must stay above the 237 row without
// one. Bank 237 with "CNAB 240" and modality "11" gives edtCodBarraBradescoCtaTriComCodigoBarra;
// with another layout it falls through to ed_Codigo_Barra.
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

// Several lights may share one label. Slots left out of a row are nullptr, which is why the loops
// over them test the name first.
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

// Where each light sits: beside the code edit it serves. The row's label
// goes beside the row's first light; the lights listed with a label of their
// own carry a fixed caption beside them.
struct LugarIndicador {
    const char* indicador;
    const char* edit;
    bool rotuloFixo;  // "Leitor CodBar", never written
};
// The light names must match those in kIndicadores: a light without a row here has no known edit
// and is not created.
const LugarIndicador kLugares[] = {
    {"ComLed1", "ed_Codigo_Barra", false},
    {"ComLed2", "edtCodBarHSBC", false},
    {"ComLed3", "edtCodBarBB", false},
    {"ComLed4", "edtCodBarReal", false},
    {"ComLed5", "edtCodBarUnb", false},
    {"ComLed6", "edtCodBarCtb", false},
    {"ComLed7", "edtCodBarItau", false},
    {"ComLed8", "edtCodBarSantander", false},
    {"ComLed9", "edtCodBarBradesco", true},
    {"ComLed10", "edtCodBarraBradescoCtaTriComCodigoBarra", false},
    {"ComLed11", "edtCodBarraSantanderCtaTriComCodigoBarra", false},
    {"ComLed12", "edtSofisaCodBarraTT", true},
    {"ComLed13", "edtBanrisulCodBarraTT", true},
    {"ComLed14", "edtSafraCodBarraTT", true},
    {"ComLedSicoob", "EdtCodBarraSicoob", false},
    {"ComLedCtoSicoob", "EdtCodBarraSicoobCtaTriComCodigoBarra", false},
};

// Compares the text, not the pointers, since equal literals in two tables need not share an
// address.
const LugarIndicador* lugarDe(const char* indicador)
{
    for (const auto& l : kLugares)
        if (qstrcmp(l.indicador, indicador) == 0)
            return &l;
    return nullptr;
}

// The label's caption before the reader says anything.
QString legendaInicial(const char* rotulo)
{
    return qstrcmp(rotulo, "lblCodBarBrd") == 0 ? TextoIndicador(false) : tr("Leitor CodBar");
}

} // namespace

// Gives the object name of the target edit. An absent bank, an unlisted bank and a row with null
// names all end in an empty string, which the packet handler takes as "no target".
QString EditDoLeitorCodBar(std::optional<int> banco, const QString& modalidade, const QString& leiaute)
{
    if (!banco)
        return {};
    for (const auto& d : kDestinos) {
        // The layout is trimmed but compared with exact case; a row with a null layout skips that
        // test.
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

// Reverse search from a light to the label of its row; the name must match in case.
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
    // Starts from the form's settings and lays the station's row over them, so the order of these
    // two calls matters.
    serial::ConfiguracaoPorta c = serial::ConfiguracaoLeitorCodBar();
    serial::AplicaParametros(c, parametros->leitor);
    return c;
}

// The splitter is declared after the port in the class, so it is destroyed first, while the port
// it points to still exists.
LeitorCodBar::LeitorCodBar(QObject* parent)
    : QObject(parent), ComPortLeitor(serial::ConfiguracaoLeitorCodBar())
{
    ComDataPacketLeitor.SetComPort(&ComPortLeitor);
    connect(&ComDataPacketLeitor, &serial::TComDataPacket::Packet, this, &LeitorCodBar::ComDataPacketLeitorPacket);
}

// Throws on failure; AbrirLeitorCodBar turns that into the message. An open port is closed first,
// so a station without a parameter row ends with the port closed, not on its former settings.
void LeitorCodBar::abre(const QString& portaNoLugar)
{
    if (ComPortLeitor.Connected())
        ComPortLeitor.Close();
    const auto configuracao = ConfiguracaoLeitorEstacao(EmpresaAtual(), NomeEstacao().toUpper());
    if (!configuracao)
        return;
    ComPortLeitor.Configuracao = *configuracao;
    // Has to follow the assignment of the whole configuration, which would overwrite the replaced
    // port name.
    if (!portaNoLugar.isEmpty())
        ComPortLeitor.Configuracao.porta = portaNoLugar;
    // The delimiters are set before Open, so the first data received is already cut into lines.
    ComDataPacketLeitor.StartString.clear();
    ComDataPacketLeitor.StopString = QStringLiteral("\r\n");
    ComPortLeitor.Open();
}

void LeitorCodBar::AbrirLeitorCodBar(const QString& portaNoLugar)
{
    // Reading the parameters can raise a database error and opening the port another kind, hence
    // two handlers with one message. Exceptions of other types pass through.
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
        // The dialog may leave the port open itself; it is opened here only if it is not.
        if (!ComPortLeitor.Connected())
            ComPortLeitor.Open();
    } catch (const Error&) {
        // The reader is optional: the user may go on typing codes.
    }
}

void LeitorCodBar::ComDataPacketLeitorPacket(const QString& pacote)
{
    const QString texto = pacote.trimmed();
    // An unset callback or a window without a row drops the line silently. The message below is
    // kept for a row whose bank has no target edit.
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

namespace {

// Gives an edit its typing limit back once its text fits in it again: a
// reader line longer than the limit stays whole, and the user can shorten it
// but never type it longer.
class LimiteDigitacao : public QObject {
public:
    static constexpr const char* kNome = "kfLimiteDigitacaoLeitor";
    // The edit is the parent, so the guard cannot outlive it. The limit passed in must be the
    // original one, read before it is raised.
    LimiteDigitacao(QLineEdit* edit, int limite) : QObject(edit), limite_(limite)
    {
        setObjectName(QString::fromLatin1(kNome));
        conexao_ = connect(edit, &QLineEdit::textChanged, this, [this, edit](const QString& t) { acompanha(edit, t); });
    }
    // Found by object name and dynamic_cast, because the class has no Q_OBJECT for qobject_cast to
    // rely on.
    static LimiteDigitacao* De(QLineEdit* edit)
    {
        // A guard that let go may wait for its deletion beside the active one.
        for (QObject* o : edit->findChildren<QObject*>(QString::fromLatin1(kNome), Qt::FindDirectChildrenOnly))
            if (auto* l = dynamic_cast<LimiteDigitacao*>(o); l && l->ativo())
                return l;
        return nullptr;
    }
    int limite() const { return limite_; }

private:
    // The connection doubles as the state flag: once it is reset, De no longer returns this guard.
    bool ativo() const { return bool(conexao_); }
    void acompanha(QLineEdit* edit, const QString& texto)
    {
        // The limit follows the text down but never cuts it. With a limit of 47 and a text of 60,
        // deleting three characters sets it to 57; at 47 characters the original limit is back and
        // the guard lets go.
        edit->setMaxLength(std::max(limite_, int(texto.size())));
        if (texto.size() <= limite_) {
            disconnect(conexao_);
            conexao_ = {};
            // Deletion is deferred because this runs inside the guard's own slot.
            deleteLater();
        }
    }
    int limite_;
    QMetaObject::Connection conexao_;
};

} // namespace

void PoeLinhaLeitor(QLineEdit* edit, const QString& texto)
{
    if (!edit)
        return;
    LimiteDigitacao* guarda = LimiteDigitacao::De(edit);
    // With an active guard, maxLength() is the raised value. Taking the limit from the guard stops
    // a second long line from making, say, 60 the permanent limit.
    const int limite = guarda ? guarda->limite() : edit->maxLength();
    if (texto.size() > limite && !guarda)
        guarda = new LimiteDigitacao(edit, limite);
    // Must come before setText, which cuts the text to the current maximum length.
    edit->setMaxLength(std::max(limite, int(texto.size())));
    edit->setText(texto);
}

void MontaIndicadoresLeitor(QWidget* janela)
{
    // Setting the parent also hands over ownership, so the widgets made below are freed with the
    // page. A parent without a layout just receives the child.
    const auto poe = [](QWidget* vizinho, QWidget* w) {
        QWidget* pai = vizinho->parentWidget();
        w->setParent(pai);
        if (pai && pai->layout())
            pai->layout()->addWidget(w);
    };
    for (const auto& i : kIndicadores) {
        bool primeiro = true;
        for (const char* nome : i.indicadores) {
            const LugarIndicador* lugar = nome ? lugarDe(nome) : nullptr;
            QWidget* edit = lugar ? janela->findChild<QLineEdit*>(QString::fromLatin1(lugar->edit)) : nullptr;
            // Skipped lights leave primeiro true, so the row's label goes to the first light
            // actually made. If ed_Codigo_Barra is absent but edtSofisaCodBarraTT exists, ComLed12
            // gets lblCodBarBrd instead of its fixed caption.
            if (!edit || janela->findChild<serial::TComLed*>(QString::fromLatin1(nome)))
                continue;
            auto* led = new serial::TComLed;
            led->setObjectName(QString::fromLatin1(nome));
            poe(edit, led);
            QLabel* rotulo = nullptr;
            if (primeiro && !janela->findChild<QLabel*>(QString::fromLatin1(i.rotulo))) {
                rotulo = new QLabel(legendaInicial(i.rotulo));
                rotulo->setObjectName(QString::fromLatin1(i.rotulo));
            } else if (lugar->rotuloFixo) {
                rotulo = new QLabel(tr("Leitor CodBar"));
                // This name differs from every label in kIndicadores, so the change handlers never
                // find it and the caption stays fixed.
                rotulo->setObjectName(QStringLiteral("lblLeitor") + QString::fromLatin1(nome));
            }
            if (rotulo)
                poe(edit, rotulo);
            primeiro = false;
        }
    }
}

LeitorCodBar* AbreLeitorDaJanela(QWidget* janela, std::function<std::optional<LinhaLeitor>()> linha)
{
    auto* leitor = new LeitorCodBar(janela);
    leitor->Linha = std::move(linha);
    // The edit is looked up anew for each line; a name the window lacks gives null, which
    // PoeLinhaLeitor ignores.
    leitor->Recebe = [janela](const QString& edit, const QString& texto) {
        PoeLinhaLeitor(janela->findChild<QLineEdit*>(edit), texto);
    };
    for (const auto& i : kIndicadores) {
        // One label per row: ComLed1, ComLed12, ComLed13 and ComLed14 all write lblCodBarBrd. A
        // missing label still lets the lights follow the port.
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
    // Opened last, so the callbacks and lights are in place for whatever opening the port sets
    // off.
    leitor->AbrirLeitorCodBar();
    return leitor;
}

} // namespace kf::payables::modality
