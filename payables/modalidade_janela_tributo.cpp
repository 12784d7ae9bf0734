// The bills-and-tributes sub-tabs of the modality window ("Contas e Tributos
// com Código de Barras", banks 33, 41, 237 CNAB 240, 637 and 756): which of
// the code edit and the four typed-line blocks the user types into
// (`SetaLayoutTributo`), the code edit's exit (the code read, the row's
// blocks, line, due date and value written) and the blocks' exit (each block
// checked; four complete blocks rebuild the code, which is then read as if
// typed). The checks are codigo_barras_boleto.h's; this file holds the
// sub-tabs' controls as one table and wires them.
//
// Decisions a reader might question:
// - The row stores only LINHA_DIGITAVEL_BOLETO: the four block columns are
//   the rows' query's substrings of it, so the code edit's exit writes the
//   line and the blocks together and a reopened row shows the same blocks.
// - A control of the table the window lacks is made here, bound to its
//   column; the blocks take at most 12 characters.
// - Santander also writes VALOR_DOCUMENTO, as its sub-tab does.
#include "payables/modalidade_janela.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/dataset.h"
#include "core/forms/data_controls.h"
#include "core/util/string_utils.h"

#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>

#include <array>
#include <functional>

namespace kf::payables {

namespace {

// One bills-and-tributes sub-tab: where a refusal puts the focus differs by
// bank (`focoNoCodigo`: block 1 too short sends it to the code edit and a
// wrong digit to block 1; otherwise both stay on the block just left).
struct SubAbaTributo {
    int banco;
    const char* subAba;
    const char* codigo;
    const char* vencimento;
    const char* grupo;
    std::array<const char*, 4> blocos;
    const char* valor;
    bool focoNoCodigo;
    bool valorDocumento;
};

const SubAbaTributo kSubAbas[] = {
    {41, "tabBanrisulContasTributosComCodigoBarras", "EdtCodBarraBanrisulCtaTriComCodigoBarra",
     "edtDataVencimentoBanrisulCtaTriComCodigoBarra", "RdGTipoLayoutTributosBanrisul",
     {"EdtLinDig1BanrisulCtaTriComCodigoBarra", "edtLinDig2BanrisulCtaTriComCodigoBarra",
      "edtLinDig3BanrisulCtaTriComCodigoBarra", "edtLinDig4BanrisulCtaTriComCodigoBarra"},
     "edtValorBanrisulCtaTriComCodigoBarra", true, false},
    {237, "TabContasTributosComCodigoBarras", "edtCodBarraBradescoCtaTriComCodigoBarra",
     "edtDataVencimentoCtaTriComCodigoBarra", "rgTipoLayoutBradescoCtaTriComCodigoBarra",
     {"edtLinDig1BradescoCtaTriComCodigoBarra", "edtLinDig2BradescoCtaTriComCodigoBarra",
      "edtLinDig3BradescoCtaTriComCodigoBarra", "edtLinDig4BradescoCtaTriComCodigoBarra"},
     "edtValorCtaTriComCodigoBarra", false, false},
    {33, "TabContasTributosComCodigoBarrasSantander", "edtCodBarraSantanderCtaTriComCodigoBarra",
     "edtDataVencimentoSantanderCtaTriComCodigoBarra", "rgTipoLayoutSantanderCtaTriComCodigoBarra",
     {"edtLinDig1SantanderCtaTriComCodigoBarra", "edtLinDig2SantanderCtaTriComCodigoBarra",
      "edtLinDig3SantanderCtaTriComCodigoBarra", "edtLinDig4SantanderCtaTriComCodigoBarra"},
     "edtValorSantanderCtaTriComCodigoBarra", false, true},
    {637, "tabSofisaContasTributosComCodigoBarras", "EdtCodBarraSofisaCtaTriComCodigoBarra",
     "EdtDataVencimentoSofisaCtaTriComCodigoBarra", "RdGTipoLayoutTributosSofisa",
     {"EdtLinDig1SofisaCtaTriComCodigoBarra", "EdtLinDig2SofisaCtaTriComCodigoBarra",
      "EdtLinDig3SofisaCtaTriComCodigoBarra", "EdtLinDig4SofisaCtaTriComCodigoBarra"},
     "edtValorSofisaCtaTriComCodigoBarra", true, false},
    {756, "TbSContasTributosComCodigoBarrasSicoob", "EdtCodBarraSicoobCtaTriComCodigoBarra",
     "EdtDataVencimentoSicoobCtaTriComCodigoBarra", "RdGTipoLayoutTributosSicoob",
     {"EdtLinDig1SicoobCtaTriComCodigoBarra", "EdtLinDig2SicoobCtaTriComCodigoBarra",
      "EdtLinDig3SicoobCtaTriComCodigoBarra", "EdtLinDig4SicoobCtaTriComCodigoBarra"},
     "edtValorSicoobCtaTriComCodigoBarra", false, false},
};

const char* const kColunasBloco[] = {"LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3",
                                     "LINHA_DIGITAVEL_BLOCO4"};

const SubAbaTributo* subAba(int banco)
{
    for (const SubAbaTributo& s : kSubAbas)
        if (s.banco == banco)
            return &s;
    return nullptr;
}

QString nome(const char* n) { return QString::fromLatin1(n); }

bool alterando(const db::Dataset* d)
{
    return d && (d->State() == db::DataSetState::Edit || d->State() == db::DataSetState::Insert);
}

// Runs `f` after the data control wrote its field and its former exit ran.
void aoSair(QWidget* controle, std::function<void()> f)
{
    auto* dados = dynamic_cast<forms::TWinControl*>(controle);
    if (!dados)
        return;
    forms::TControlNotifyEvent anterior = dados->OnExit;
    dados->OnExit = [anterior, f = std::move(f)](QObject* s) {
        if (anterior)
            anterior(s);
        f();
    };
}
} // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::MontaControlesTributo()
{
    auto* ds = findChild<forms::TDataSource*>(QStringLiteral("DS_Titulo_Modalidade"));
    const auto garante = [&](QWidget* pai, const char* controle, const char* coluna) {
        auto* e = findChild<QLineEdit*>(nome(controle));
        if (e)
            return e;
        auto* novo = new forms::TDBEdit(pai);
        novo->setObjectName(nome(controle));
        novo->SetDataSource(ds);
        novo->SetDataField(nome(coluna));
        novo->setProperty("DataField", nome(coluna));
        if (pai->layout())
            pai->layout()->addWidget(novo);
        return static_cast<QLineEdit*>(novo);
    };
    for (const SubAbaTributo& s : kSubAbas) {
        QWidget* pai = findChild<QWidget*>(nome(s.subAba));
        if (!pai)
            continue;
        garante(pai, s.codigo, "CODIGO_BARRA_BOLETO");
        for (int i = 0; i < 4; ++i)
            garante(pai, s.blocos[i], kColunasBloco[i])->setMaxLength(kTamanhoBloco);
        garante(pai, s.vencimento, "DATA_VENCIMENTO_BOLETO");
        garante(pai, s.valor, "VALOR");
        const int banco = s.banco;
        aoSair(findChild<QWidget*>(nome(s.codigo)), [this, banco] { CodigoTributoExit(banco); });
        for (int i = 0; i < 4; ++i)
            aoSair(findChild<QWidget*>(nome(s.blocos[i])), [this, banco, i] { BlocoTributoExit(banco, i + 1); });
    }
}

QLineEdit* TF_Titulo_Pagar_Detalhe_Modalidade::codigoTributo(int banco) const
{
    const SubAbaTributo* s = subAba(banco);
    return s ? findChild<QLineEdit*>(nome(s->codigo)) : nullptr;
}

QLineEdit* TF_Titulo_Pagar_Detalhe_Modalidade::blocoTributo(int banco, int indice) const
{
    const SubAbaTributo* s = subAba(banco);
    return s && indice >= 1 && indice <= 4 ? findChild<QLineEdit*>(nome(s->blocos[indice - 1])) : nullptr;
}

QLineEdit* TF_Titulo_Pagar_Detalhe_Modalidade::vencimentoTributo(int banco) const
{
    const SubAbaTributo* s = subAba(banco);
    return s ? findChild<QLineEdit*>(nome(s->vencimento)) : nullptr;
}

QLineEdit* TF_Titulo_Pagar_Detalhe_Modalidade::valorTributo(int banco) const
{
    const SubAbaTributo* s = subAba(banco);
    return s ? findChild<QLineEdit*>(nome(s->valor)) : nullptr;
}

forms::TcxDBRadioGroup* TF_Titulo_Pagar_Detalhe_Modalidade::grupoLeiauteTributo(int banco) const
{
    const SubAbaTributo* s = subAba(banco);
    return s ? dynamic_cast<forms::TcxDBRadioGroup*>(findChild<QWidget*>(nome(s->grupo))) : nullptr;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SetaLayoutTributo(const QString& tipo)
{
    const int banco = bancoDaLinha();
    if (!subAba(banco))
        return;
    const bool porCodigo = tipo == u"B";
    if (QLineEdit* codigo = codigoTributo(banco))
        codigo->setReadOnly(!porCodigo);
    for (int i = 1; i <= 4; ++i)
        if (QLineEdit* bloco = blocoTributo(banco, i))
            bloco->setReadOnly(porCodigo);
    const QString codigo = MainTable->FieldByName(QStringLiteral("CODIGO_BARRA_BOLETO")).AsString();
    if (QLineEdit* vencimento = vencimentoTributo(banco))
        vencimento->setReadOnly(ExtraiDataCodBarraTributo(codigo, doTitulo("DATA_EMISSAO").toDate()));
    if (QLineEdit* valor = valorTributo(banco))
        valor->setReadOnly(true);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CodigoTributoExit(int banco)
{
    QLineEdit* edit = codigoTributo(banco);
    if (!edit || edit->text().isEmpty() || !MainTable || !MainTable->Active())
        return;
    leCodigoTributo(banco, edit->text());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::leCodigoTributo(int banco, const QString& codigo)
{
    const LeituraTributo lido = ValidaCodBarraTributo(codigo, doTitulo("DATA_EMISSAO").toDate());
    if (!lido.codigo) {
        MessageDlg(lido.mensagem, MsgType::Error, mbOK);
        SilentAbort();
    }
    const TCodBarFEBRABAN& c = *lido.codigo;
    if (!alterando(MainTable))
        MainTable->Edit();
    if (c.DataVencimento.isValid())
        escreve(QStringLiteral("DATA_VENCIMENTO_BOLETO"), c.DataVencimento);
    const QString blocos[] = {c.linhaDigitavelBloco1, c.linhaDigitavelBloco2, c.linhaDigitavelBloco3,
                              c.linhaDigitavelBloco4};
    for (int i = 0; i < 4; ++i)
        escreve(nome(kColunasBloco[i]), blocos[i]);
    escreve(QStringLiteral("LINHA_DIGITAVEL_BOLETO"), c.linhaDigitavel());
    escreve(QStringLiteral("VALOR"), TextoCentavos(c.valorCentavos));
    if (subAba(banco)->valorDocumento)
        escreve(QStringLiteral("VALOR_DOCUMENTO"), TextoCentavos(c.valorCentavos));
    if (QLineEdit* vencimento = vencimentoTributo(banco))
        vencimento->setReadOnly(c.DataVencimento.isValid());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::BlocoTributoExit(int banco, int indice)
{
    const SubAbaTributo* s = subAba(banco);
    forms::TcxDBRadioGroup* grupo = grupoLeiauteTributo(banco);
    QLineEdit* deixado = blocoTributo(banco, indice);
    if (!s || !grupo || !deixado || grupo->ItemIndex() != static_cast<int>(TipoLeiaute::LinhaDigitavel) ||
        !MainTable || !MainTable->Active())
        return;
    QString blocos[4];
    for (int i = 1; i <= 4; ++i)
        if (QLineEdit* b = blocoTributo(banco, i))
            blocos[i - 1] = b->text();
    const VerificacaoBloco v = VerificaBlocoTributo(blocos, indice);
    if (!v.mensagem.isEmpty()) {
        MessageDlg(v.mensagem, v.aviso ? MsgType::Warning : MsgType::Error, mbOK);
        QLineEdit* foco = deixado;
        if (s->focoNoCodigo && v.mensagem != mensagens_codigo::blocoDozeDigitos())
            foco = v.blocoUm ? codigoTributo(banco) : blocoTributo(banco, 1);
        if (foco)
            foco->setFocus();
        SilentAbort();
    }
    if (v.codigoRefeito.isEmpty())
        return;
    if (!alterando(MainTable))
        MainTable->Edit();
    escreve(QStringLiteral("CODIGO_BARRA_BOLETO"), v.codigoRefeito);
    leCodigoTributo(banco, v.codigoRefeito);
}

} // namespace kf::payables
