/*
 * Fills default column values and decides control states for the bank tabs, and holds the tables
 * that tie buttons, check boxes, edits and groups to what they act on. The rule functions change
 * the row passed in through `ColunasModalidade` or, like the clearing-house click, only return a
 * decision for the caller to carry out. Column text is trimmed before it is tested, so null and
 * blanks both count as empty. The tables are function-local statics of object names, built on the
 * first call and handed out by const reference.
 */
#include "payables/modality/grupos_abas.h"

#include <QCoreApplication>

namespace kf::payables::modality {

namespace {
// The context is part of the translation key: a different string here would miss the entries
// stored under it and show the source text.
QString traduz(const char* texto) { return QCoreApplication::translate("kf::payables::Modalidade", texto); }
QString col(const char* nome) { return QString::fromLatin1(nome); }
QString texto(const ColunasModalidade& l, const char* coluna) { return l.Valor(col(coluna)).toString().trimmed(); }
} // namespace

// Only returns a decision and touches neither row nor controls. Item 2 with "45" gives the PIX
// groups enabled, nothing cleared and no refusal; item 0 with "01" on a row being edited gives
// them disabled and the key cleared.
CliqueCamaraPix CamaraCompensacaoClick(bool grupoHabilitado, int indice, const QString& modalidade, bool editando)
{
    CliqueCamaraPix r;
    const bool pix = indice == kIndiceCamaraPix;
    const bool transferenciaPix = modalidade == u"45";
    if (grupoHabilitado)
        r.pixHabilitado = pix;
    // Depends on the modality alone, not on the clicked item, so any click outside "45" drops a
    // leftover PIX key while the row is editable.
    r.limpaChave = !transferenciaPix && editando;
    if (pix && !transferenciaPix)
        r.recusa = traduz("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\"");
    return r;
}

QString TituloOpcaoNaoDisponivel() { return traduz(".:: Opção Não Disponível ::."); }

// The test is case-sensitive, so a lower-case "d" is replaced by "C". A padded "D " passes the
// trimmed test and stays as stored.
void PadraoTipoDocTed(ColunasModalidade& linha)
{
    const QString tipo = texto(linha, "CAMPO_LIVRE");
    if (tipo != u"C" && tipo != u"D")
        linha.Escreve(col("CAMPO_LIVRE"), QStringLiteral("C"));
}

// No selection (-1) counts as the full group.
bool FinalidadeCurta(int indiceTipoDocTed) { return indiceTipoDocTed == 1; }

bool PadraoFinalidadeDoc(ColunasModalidade& linha, const QVariant& valor)
{
    if (!linha.Valor(col("FINALIDADE_DOC")).isNull() && !texto(linha, "FINALIDADE_DOC").isEmpty())
        return false;
    // `valor` is written as given, without a check of its own; true means the write was made, not
    // that the value is non-empty.
    linha.Escreve(col("FINALIDADE_DOC"), valor);
    return true;
}

bool PadraoTipoContaPagFor(ColunasModalidade& linha)
{
    // The comparison is on text, so "1" and "01" differ: null, "1" and "2" all end as "01", while
    // "01" or "02" is kept. A second call therefore changes nothing and returns false.
    const QString tipo = texto(linha, "TIPO_CONTA");
    if (!tipo.isEmpty() && tipo != u"1" && tipo != u"2")
        return false;
    linha.Escreve(col("TIPO_CONTA"), QStringLiteral("01"));
    return true;
}

void PadraoTipoDocumentoDda(ColunasModalidade& linha)
{
    if (texto(linha, "TIPO_DOCUMENTO").isEmpty())
        linha.Escreve(col("TIPO_DOCUMENTO"), QStringLiteral("01"));
}

// Overwrites whatever person type the row held as soon as the name is not blank; a blank name
// leaves the column alone.
void TipoPessoaDoFavorecido(ColunasModalidade& linha)
{
    if (!texto(linha, "RAZAO_SOCIAL_FAVORECIDO").isEmpty())
        linha.Escreve(col("TIPO_PESSOA_FAVORECIDO"), QStringLiteral("F"));
}

bool MudaPagamentoFgts(ColunasModalidade& linha, EstadoLinha estado)
{
    if (estado == EstadoLinha::Consulta)
        return false;
    // Only an insert gets the default, so editing a stored row keeps its contributor type though
    // the result is still true. Clearing the box writes nothing back, so a 2 set earlier stays.
    if (estado == EstadoLinha::Insercao && texto(linha, "PAGAMENTO_FGTS") == u"1")
        linha.Escreve(col("TIPO_CONTRIBUINTE"), 2);
    return true;
}

// Pair by the handler column, not by likeness of names: `ckPagFGTSBB` runs
// `cxDBCheckBox1PropertiesChange`, while `cxDBCheckBox1` itself runs the Sicoob handler.
const std::vector<CaixaFgts>& CaixasFgts()
{
    static const std::vector<CaixaFgts> caixas{
        {"CkBPgtoFGTSSicoob", "CkBPgtoFGTSSicoobPropertiesChange"},
        {"cxDBCheckBox1", "CkBPgtoFGTSSicoobPropertiesChange"},
        {"cxDBCheckBox2", "CkBPgtoFGTSSicoobPropertiesChange"},
        {"ckPagFGTSReal", "ckPagFGTSRealPropertiesChange"},
        {"ckPagFGTSBB", "cxDBCheckBox1PropertiesChange"},
    };
    return caixas;
}

const std::vector<EditFavorecido>& EditsFavorecido()
{
    static const std::vector<EditFavorecido> edits{
        {"DBEdit32", "DBEdit32Exit"},           {"edtSofisaFavorecido", "DBEdit32Exit"},
        {"edtBanrisulFavorecido", "DBEdit32Exit"}, {"edtSafraFavorecido", "DBEdit32Exit"},
        {"DBEdit4", "DBEdit4Exit"},
    };
    return edits;
}

// Three kinds of row: a bar-code edit with no column, a bar-code edit with CODIGO_BARRA_BOLETO,
// and the four parts of a digitable line with LINHA_DIGITAVEL_BOLETO, which take no focus. The
// names mix "Edt" and "edt" and must match the controls' case exactly.
const std::vector<BotaoLimpa>& BotoesLimpa()
{
    static const std::vector<BotaoLimpa> botoes{
        {"SpeedButton1", {"ed_Codigo_Barra"}, nullptr, true},
        {"SpeedButton12", {"edtCodBarHSBC"}, nullptr, true},
        {"SpeedButton16", {"edtCodBarReal"}, nullptr, true},
        {"SpeedButton18", {"edtCodBarUnb"}, nullptr, true},
        {"SpeedButton20", {"edtCodBarCtb"}, nullptr, true},
        {"SpeedButton22", {"edtCodBarItau"}, nullptr, true},
        {"SpeedButton23", {"edtCodBarSantander"}, nullptr, true},
        {"SpeedButton26", {"edtCodBarBradesco"}, nullptr, true},
        {"SpBCodigoBarraSicoob", {"EdtCodBarraSicoob"}, nullptr, true},
        {"SpeedButton30", {"EdtCodBarraSicoobCtaTriComCodigoBarra"}, "CODIGO_BARRA_BOLETO", true},
        {"btnCodBarraSofisaCtaTriComCodigoBarra", {"EdtCodBarraSofisaCtaTriComCodigoBarra"}, "CODIGO_BARRA_BOLETO", true},
        {"SpeedButton39", {"EdtCodBarraBanrisulCtaTriComCodigoBarra"}, "CODIGO_BARRA_BOLETO", true},
        {"SpeedButton27", {"edtCodBarraBradescoCtaTriComCodigoBarra"}, "CODIGO_BARRA_BOLETO", true},
        {"SpeedButton24", {"edtCodBarraSantanderCtaTriComCodigoBarra"}, "CODIGO_BARRA_BOLETO", true},
        {"SpeedButton32",
         {"EdtLinDig1SicoobCtaTriComCodigoBarra", "EdtLinDig2SicoobCtaTriComCodigoBarra",
          "EdtLinDig3SicoobCtaTriComCodigoBarra", "EdtLinDig4SicoobCtaTriComCodigoBarra"},
         "LINHA_DIGITAVEL_BOLETO", false},
        {"SpeedButton13",
         {"edtLinDig1BradescoCtaTriComCodigoBarra", "edtLinDig2BradescoCtaTriComCodigoBarra",
          "edtLinDig3BradescoCtaTriComCodigoBarra", "edtLinDig4BradescoCtaTriComCodigoBarra"},
         "LINHA_DIGITAVEL_BOLETO", false},
        {"SpeedButton28",
         {"edtLinDig1SantanderCtaTriComCodigoBarra", "edtLinDig2SantanderCtaTriComCodigoBarra",
          "edtLinDig3SantanderCtaTriComCodigoBarra", "edtLinDig4SantanderCtaTriComCodigoBarra"},
         "LINHA_DIGITAVEL_BOLETO", false},
        {"btnBanrisulCodBrrasLimpaLinhaDigitavel",
         {"EdtLinDig1BanrisulCtaTriComCodigoBarra", "edtLinDig2BanrisulCtaTriComCodigoBarra",
          "edtLinDig3BanrisulCtaTriComCodigoBarra", "edtLinDig4BanrisulCtaTriComCodigoBarra"},
         "LINHA_DIGITAVEL_BOLETO", false},
        {"btnSofisaCodBrrasLimpaLinhaDigitavel",
         {"EdtLinDig1SofisaCtaTriComCodigoBarra", "EdtLinDig2SofisaCtaTriComCodigoBarra",
          "EdtLinDig3SofisaCtaTriComCodigoBarra", "EdtLinDig4SofisaCtaTriComCodigoBarra"},
         "LINHA_DIGITAVEL_BOLETO", false},
    };
    return botoes;
}

// The pointer refers into the static table, so it stays valid and must not be deleted; a name not
// listed gives nullptr.
const BotaoLimpa* BotaoLimpaDe(const QString& botao)
{
    for (const BotaoLimpa& b : BotoesLimpa())
        if (botao == QLatin1String(b.botao))
            return &b;
    return nullptr;
}

const std::vector<GrupoLeiauteBoleto>& GruposLeiauteBoleto()
{
    static const std::vector<GrupoLeiauteBoleto> grupos{
        {"rgTipoLayoutHSBC", "Label20"},
        {"rgTipoLayoutBB", "lblCodBarBB"},
        {"rgTipoLayoutReal", "lblCodBarReal"},
        {"rgTipoLayoutUnb", "lblCodBarUnb"},
        {"rgTipoLayoutCtb", "lblCodBarCtb"},
        {"rgTipoLayoutItau", "lblCodBarItau"},
        {"rgTipoLayoutBradesco", "lblCodBarBradesco"},
        {"rgTipoLayoutSantander", "lblCodBarSantander"},
        {"RdGTipoLayoutSicoob", "Label296"},
        {"rgpBanrisulTipoLayout", "lblBanrisulCodBarras"},
        {"rgpSafraTipoLayout", "lblSafraCodBarras"},
        {"rgpSofisaTipoLayout", "lblSofisaCodBarras"},
        {"rg_Linha_Barra", "lb_Linha_Barra"},
    };
    return grupos;
}

// The Sofisa, Banrisul and Sicoob names also stand in `kBancos` of leiaute_banco.cpp, so a renamed
// group has to change in both places.
const std::vector<const char*>& GruposLeiauteTributo()
{
    static const std::vector<const char*> grupos{
        "RdGTipoLayoutTributosSofisa", "RdGTipoLayoutTributosBanrisul", "RdGTipoLayoutTributosSicoob",
        "rgTipoLayoutBradescoCtaTriComCodigoBarra", "rgTipoLayoutSantanderCtaTriComCodigoBarra"};
    return grupos;
}

// Index 0 gives "B"; 1, but also -1 for no selection, gives "L". `Passo::contasTributos` uses the
// same two letters.
QString LeiauteTributoDoIndice(int indice) { return indice == 0 ? QStringLiteral("B") : QStringLiteral("L"); }

} // namespace kf::payables::modality
