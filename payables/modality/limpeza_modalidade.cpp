/*
 * Clears and presets the payment columns of a modality row being inserted, for banks 41, 422, 637
 * and 756. LimpaCamposModalidade finds the bank's rule, writes a common head, then runs the one
 * group whose code list holds the row's modality. Columns are written at once through
 * ColunasModalidade, while work on the window is only requested through the flags of the returned
 * EfeitosLimpeza. The caller's vModalidade carries the previous modality between calls, so the
 * same variable must be passed each time.
 */
#include "payables/modality/limpeza_modalidade.h"

#include "core/db/dataset.h"
#include "core/routines/database_routines.h"
#include "payables/modality/chave_pix.h"

#include <array>

namespace kf::payables::modality {

namespace {

constexpr std::array kCodigoBarra{"CODIGO_BARRA_BOLETO",    "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2",
                               "LINHA_DIGITAVEL_BLOCO3", "LINHA_DIGITAVEL_BLOCO4", "DATA_VENCIMENTO_BOLETO",
                               "DATA_PAGAMENTO_BOLETO"};
constexpr std::array kTributo{"ID_FGTS",
                           "NUMERO_LACRE_CONECT_SOCIAL",
                           "DIGITO_LACRE_CONECT_SOCIAL",
                           "CODIGO_RECEITA_TRIBUTO",
                           "NUMERO_REFERENCIA_TRIBUTO",
                           "TIPO_CONTRIBUINTE",
                           "ID_CONTRIBUINTE",
                           "NOME_CONTRIBUINTE",
                           "EXERCICIO",
                           "VALOR_OUTRAS_ENTIDADES",
                           "CODIGO_PARAMETRO_PAG_INSS",
                           "DESCRICAO_PARAMETRO_PAG_INSS",
                           "ID_PARAMETRO_PAGAMENTO_INSS"};
// INDICATIVO_FORMA_PAGAMENTO is left out because Safra's boleto step must keep the "01" written by
// cabeca; the other users clear it separately.
constexpr std::array kTransferenciaSemIndicativo{"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED"};
// A subset of kTributo, cleared alone when changing between tributes so that columns such as
// EXERCICIO survive.
constexpr std::array kReferencia{"NUMERO_REFERENCIA_TRIBUTO", "CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS",
                              "DESCRICAO_PARAMETRO_PAG_INSS"};
// PIX_QRCODE is not included; both PIX paths clear it themselves, and Banrisul's does so even when
// it keeps these columns.
constexpr std::array kContaEChave{"CODIGO_BANCO_FORNECEDOR",   "BANCO_CREDITO",           "CODIGO_AGENCIA_FORNECEDOR",
                               "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR",
                               "TIPO_CHAVE",                "CHAVE_PIX"};

// One bank's lists and particulars. The lists are written as the bank's
// table prints them; a test is membership among the comma-separated codes.
struct RegraBanco {
    int banco;
    ControlesLimpeza controles;
    const char* contaDocTed;
    // Tested against the previous modality, unlike the other lists, which are tested against the
    // new one.
    const char* testeV;
    // Modalities whose CODIGO_COMPENSACAO is fixed by code, with the clearing-house group
    // disabled.
    const char* codificada;
    const char* boleto;
    const char* tributos;
    const char* pix;
    bool safra;               // no compensation group, no defaults, its own head
    bool padraoSoSeVazio;     // Banrisul: defaults only into empty columns
    bool pixNaContaCorrente;  // Banrisul: "45" in group A takes the supplier's key
};

// Within a bank no code stands in two of the group lists (contaDocTed, boleto, tributos, pix).
// Keep it so: the first group that matches would hide the other.
const std::array<RegraBanco, 4> kRegras{{
    {41,
     {41, "edtBanrisulCodBarraTT", "LblBancoFornBanrisul", "LblTipoCodigoBarraBanrisul", "rgpBanrisulCamaraCompensacao"},
     "01, 03, 10, 41, 43, 45", "01, 10, 03, 41, 43, 45", "03, 41, 43, 10", "20, 30, 31", "16, 17, 18", "",
     false, true, true},
    {422,
     {422, "edtSafraCodBarraTT", "LblBancoFornSafra", "LblTipoCodigoBarraSafra", nullptr},
     "CC, DOC, TED, CHQ", "", "", "CAB, COB", "", "",
     true, false, false},
    {637,
     {637, "edtSofisaCodBarraTT", "LblBancoFornSofisa", "LblTipoCodigoBarraSofisa", "rgpSofisaCamaraCompensacao"},
     "01, 03, 05, 41, 43, 44, 50, 70", "01, 03, 05, 41, 43, 44", "03, 41, 43, 44", "30, 31",
     "16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27", "45, 47",
     false, false, false},
    {756,
     {756, "EdtCodBarraSicoob", "LblBancoFornSicoob", "LblTipoCodigoBarraSicoob", "cxDBRadioGroup28"},
     "01, 03, 05, 41, 43", "01, 03, 05, 41, 43", "03, 41, 43", "30, 31", "16, 17, 18", "",
     false, false, false},
}};

const RegraBanco* regra(int banco)
{
    for (const auto& r : kRegras)
        if (r.banco == banco)
            return &r;
    return nullptr;
}

QStringList codigos(const char* lista)
{
    QStringList s;
    for (const QString& c : QString::fromLatin1(lista).split(u',', Qt::SkipEmptyParts))
        s << c.trimmed();
    return s;
}

// Compares whole codes, so "4" is not found in "41, 43". An empty modality belongs to no group.
bool contem(const char* lista, const QString& codigo) { return !codigo.isEmpty() && codigos(lista).contains(codigo); }

QString col(const char* nome) { return QString::fromLatin1(nome); }

template <std::size_t N> void limpa(ColunasModalidade& l, const std::array<const char*, N>& colunas)
{
    for (const char* c : colunas)
        l.Escreve(col(c), QVariant());
}

void limpa(ColunasModalidade& l, const char* coluna) { l.Escreve(col(coluna), QVariant()); }

// Null and blank text count as empty; a zero does not.
bool vazio(const ColunasModalidade& l, const char* coluna) { return l.Valor(col(coluna)).toString().trimmed().isEmpty(); }

void escreve(ColunasModalidade& l, const char* coluna, const QVariant& v) { l.Escreve(col(coluna), v); }

// Runs before the group, which may undo part of it: TIPO_CONTRIBUINTE is in kTributo, so the 2
// written here lasts only for tributes, PIX and modalities of no group.
void cabeca(const RegraBanco& r, ColunasModalidade& l)
{
    escreve(l, "TIPO_PESSOA_FAVORECIDO", QStringLiteral("F"));
    escreve(l, "TIPO_CONTRIBUINTE", 2);
    const QVariant banco = l.Valor(col("CODIGO_BANCO_FORNECEDOR"));
    // A supplier bank of 0 means none and becomes null.
    if (!banco.isNull() && banco.toString().trimmed() == u"0")
        limpa(l, "CODIGO_BANCO_FORNECEDOR");
    if (r.safra) {
        escreve(l, "INDICATIVO_FORMA_PAGAMENTO", QStringLiteral("01"));
        escreve(l, "TIPO_DOCUMENTO", QStringLiteral("OUT"));
    }
}

// Banrisul "45": PIX to the supplier's key (or its bank data).
void pixBanrisul(ColunasModalidade& l, const ContextoLimpeza& c, EfeitosLimpeza& e)
{
    // Group A has just cleared this column, since "45" is not in Banrisul's codificada list; that
    // is why this step runs after it.
    escreve(l, "CODIGO_COMPENSACAO", QStringLiteral("009"));
    // Below kChaveDadosBancarios the account and key columns are emptied, so both key columns are
    // then refilled from the supplier. From that index on, the bank data stays and only blank key
    // columns are filled.
    if (c.indiceTipoChaveBanrisul < kChaveDadosBancarios)
        limpa(l, kContaEChave);
    limpa(l, "PIX_QRCODE");
    limpa(l, kCodigoBarra);
    for (const char* coluna : {"CHAVE_PIX", "TIPO_CHAVE"})
        if (vazio(l, coluna) && c.fornecedor)
            escreve(l, coluna, c.fornecedor(col(coluna)));
    e.clicaTipoChavePix = true;
}

// Group A, for account credit, DOC and TED. The parameter v still holds the previous modality
// until the end, where it takes the new one.
void contaDocTed(const RegraBanco& r, const QString& m, ColunasModalidade& l, QString& v, const ContextoLimpeza& c,
                 EfeitosLimpeza& e)
{
    // Enabled by default; the codificada branch below turns it off again.
    if (!r.safra)
        e.grupoCompensacaoHabilitado = true;
    limpa(l, kCodigoBarra);
    limpa(l, kTributo);
    limpa(l, "VALOR_DOCUMENTO");
    if (!r.safra)
        limpa(l, "INDICATIVO_FORMA_PAGAMENTO");
    e.limpaEditCodigoBarra = true;
    // Drops the bar-code type when the previous modality lies outside testeV. In Sofisa, going
    // from "50" to "01" clears it, because "50" is missing from that list; going from "03" to "01"
    // keeps it.
    if (!r.safra && !v.isEmpty() && !contem(r.testeV, v)) {
        limpa(l, "ID_TIPO_CODBAR");
        e.limpaRotulos = true;
    }
    e.fechaGrid = true;
    if (r.safra) {
        limpa(l, "FINALIDADE_DOC");
    } else {
        const std::pair<const char*, const char*> padroes[] = {
            {"FINALIDADE_TED", "5"}, {"FINALIDADE_DOC", "20"}, {"COMP_TIPO_SERVICO", "01"}};
        // Banrisul keeps values already in these columns; Sofisa and SICOOB overwrite them.
        for (auto [coluna, valor] : padroes)
            if (!r.padraoSoSeVazio || vazio(l, coluna))
                escreve(l, coluna, QString::fromLatin1(valor));
        // The column was cleared earlier in this function, so the row leaves with "01".
        if (vazio(l, "INDICATIVO_FORMA_PAGAMENTO"))
            escreve(l, "INDICATIVO_FORMA_PAGAMENTO", QStringLiteral("01"));
        if (contem(r.codificada, m)) {
            e.grupoCompensacaoHabilitado = false;
            // In Sofisa "03" gives "700" and "44" gives "018"; "01" is not in the list, so its
            // code is cleared and the group stays enabled.
            escreve(l, "CODIGO_COMPENSACAO", m == u"03" ? QStringLiteral("700") : QStringLiteral("018"));
        } else {
            limpa(l, "CODIGO_COMPENSACAO");
        }
    }
    // Must come after the testeV test, which needs the old value.
    v = m;
    if (r.pixNaContaCorrente && m == u"45")
        pixBanrisul(l, c, e);
}

void boleto(const RegraBanco& r, const QString& m, ColunasModalidade& l, QString& v, EfeitosLimpeza& e)
{
    limpa(l, kTransferenciaSemIndicativo);
    // Safra keeps the "01" that cabeca wrote.
    if (!r.safra)
        limpa(l, "INDICATIVO_FORMA_PAGAMENTO");
    limpa(l, kTributo);
    limpa(l, kCodigoBarra);
    if (r.safra) {
        limpa(l, "FINALIDADE_DOC");
        limpa(l, "ID_TIPO_CODBAR");
        e.limpaRotulos = true;
    } else {
        escreve(l, "FINALIDADE_DOC", QStringLiteral("3"));
    }
    v = m;
}

// Takes no rule because nothing here differs by bank; Safra, with no tribute codes, does not reach
// it.
void tributos(const QString& m, ColunasModalidade& l, QString& v, EfeitosLimpeza& e)
{
    limpa(l, kTransferenciaSemIndicativo);
    limpa(l, "INDICATIVO_FORMA_PAGAMENTO");
    limpa(l, kCodigoBarra);
    limpa(l, "ID_TIPO_CODBAR");
    limpa(l, "VALOR_DOCUMENTO");
    e.limpaEditCodigoBarra = e.limpaRotulos = e.fechaGrid = true;
    // "16" keeps its reference and parameter columns; "17", for example, loses them.
    if (m != u"16")
        limpa(l, kReferencia);
    escreve(l, "FINALIDADE_DOC", QStringLiteral("3"));
    v = m;
}

// Neither changes vModalidade nor asks for window effects, so the next group A call still tests
// the modality that came before the PIX one.
void pix(ColunasModalidade& l)
{
    limpa(l, kContaEChave);
    limpa(l, "PIX_QRCODE");
    limpa(l, kCodigoBarra);
}

} // namespace

QVariant ColunasDataset::Valor(const QString& coluna) const { return dataset_.FieldByName(coluna).Value(); }

void ColunasDataset::Escreve(const QString& coluna, const QVariant& valor) { dataset_.FieldByName(coluna).SetValue(valor); }

// The pointer is into the constant table, so it stays valid and must not be freed; null for other
// banks.
const ControlesLimpeza* ControlesLimpezaDoBanco(int banco)
{
    const RegraBanco* r = regra(banco);
    return r ? &r->controles : nullptr;
}

EfeitosLimpeza LimpaCamposModalidade(int banco, ColunasModalidade& linha, QString& vModalidade,
                                     const ContextoLimpeza& contexto)
{
    EfeitosLimpeza e;
    const RegraBanco* r = regra(banco);
    // For another bank or outside insert state neither the row nor vModalidade is touched, and the
    // effects keep their defaults.
    if (!r || !contexto.inserindo)
        return e;
    cabeca(*r, linha);
    const QString m = linha.Valor(QStringLiteral("MODALIDADE_PAGAMENTO")).toString().trimmed();
    if (contem(r->contaDocTed, m))
        contaDocTed(*r, m, linha, vModalidade, contexto, e);
    else if (contem(r->boleto, m))
        boleto(*r, m, linha, vModalidade, e);
    else if (contem(r->tributos, m))
        tributos(m, linha, vModalidade, e);
    else if (contem(r->pix, m))
        pix(linha);
    // A modality in no list gets only the head.
    return e;
}

QStringList ListaLimpeza(int banco, GrupoLimpeza grupo)
{
    const RegraBanco* r = regra(banco);
    if (!r)
        return {};
    const char* lista = "";
    switch (grupo) {
    case GrupoLimpeza::ContaDocTed: lista = r->contaDocTed; break;
    case GrupoLimpeza::TesteVModalidade: lista = r->testeV; break;
    case GrupoLimpeza::Codificada: lista = r->codificada; break;
    case GrupoLimpeza::Boleto: lista = r->boleto; break;
    case GrupoLimpeza::Tributos: lista = r->tributos; break;
    case GrupoLimpeza::Pix: lista = r->pix; break;
    }
    return codigos(lista);
}

QVariant ColunaFornecedor(const QVariant& codigoFornecedor, const QString& coluna)
{
    // Without a supplier code the answer is null and no query runs.
    if (codigoFornecedor.isNull())
        return {};
    return BuscaValor(QStringLiteral("KEPRA_MAT.FORNECEDOR"), coluna, QStringLiteral("CODIGO_FORNECEDOR"),
                      codigoFornecedor);
}

} // namespace kf::payables::modality
