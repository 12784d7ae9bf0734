// The layout step of the Banrisul, Safra, Sofisa and SICOOB tabs as tables:
// for each bank and modality, the sub-tab shown, the clearing-house code
// written (by row state), the controls enabled or shown, the captions and
// lengths; what follows the step (grid, tribute layout, supplier-bank exit,
// key-type switch); and the list tests as membership for every code these
// tabs offer.
#include "payables/modality/leiaute_banco.h"

#include <gtest/gtest.h>

using namespace kf::payables::modality;

namespace {

// Whether the row is being changed or is new; some codes are written in only one of the two
// states.
enum class Estado { Edicao, Insercao };

// Builds the input of the layout step. The two state flags are never both true, and a
// bancoFornecedor of 0 stands for no supplier bank, which also leaves its "filled" flag false.
SituacaoBanco situacao(int banco, const char* modalidade, Estado estado = Estado::Edicao, int bancoFornecedor = 0)
{
    SituacaoBanco s;
    s.banco = banco;
    s.modalidade = QString::fromLatin1(modalidade);
    s.editando = estado == Estado::Edicao;
    s.inserindo = estado == Estado::Insercao;
    s.bancoFornecedor = bancoFornecedor;
    s.bancoFornecedorBoletoPreenchido = bancoFornecedor > 0;
    return s;
}

// The value written into a column ("-": nothing written, "null": cleared).
std::string escrito(const LeiauteBanco& r, const char* coluna)
{
    // Two kinds of empty are kept apart: no value at all means that the step leaves the column
    // alone, while a null value means that it clears what was there.
    const auto v = r.coluna(QString::fromLatin1(coluna));
    if (!v)
        return "-";
    return v->isNull() ? "null" : v->toString().toStdString();
}

} // namespace

TEST(LeiauteBancoTest, SubAbaECamaraPorModalidade)
{
    struct Caso {
        int banco;
        const char* modalidade;
        Estado estado;
        const char* pagina;
        const char* compensacao;  // CODIGO_COMPENSACAO written last
        const char* grupo;        // the compensation group
        bool grupoHabilitado;
    };
    // The same modality can differ by row state: Sofisa "44" writes 018 on a row being edited and
    // nothing on a new one, yet disables the group in both. Banrisul "01" on a new row clears the
    // code and leaves the group open. An empty page means that the bank has no sub-tab for that
    // modality, as with "19", which Sofisa covers and SICOOB does not.
    const Caso casos[] = {
        {41, "05", Estado::Edicao, "tabBanrisulContaCorrente", "700", "rgpBanrisulCamaraCompensacao", false},
        {41, "41", Estado::Edicao, "tabBanrisulContaCorrente", "018", "rgpBanrisulCamaraCompensacao", false},
        {41, "10", Estado::Edicao, "tabBanrisulContaCorrente", "-", "rgpBanrisulCamaraCompensacao", true},
        {41, "01", Estado::Insercao, "tabBanrisulContaCorrente", "null", "rgpBanrisulCamaraCompensacao", true},
        {41, "45", Estado::Insercao, "tabBanrisulContaCorrente", "009", "rgpBanrisulCamaraCompensacao", false},
        {41, "30", Estado::Edicao, "tabBanrisulTT", "-", "rgpBanrisulCamaraCompensacao", true},
        {41, "11", Estado::Edicao, "tabBanrisulContasTributosComCodigoBarras", "-", "", true},
        {41, "17", Estado::Edicao, "tabBanrisulTributo", "-", "", true},
        {41, "99", Estado::Edicao, "", "-", "", true},
        {422, "TED", Estado::Edicao, "tabSafraContaCorrente", "02", "rgpSafraCamaraCompensacao", false},
        {422, "DOC", Estado::Edicao, "tabSafraContaCorrente", "01", "rgpSafraCamaraCompensacao", false},
        {422, "CC", Estado::Edicao, "tabSafraContaCorrente", "03", "rgpSafraCamaraCompensacao", false},
        {422, "CHQ", Estado::Edicao, "tabSafraContaCorrente", "-", "", true},
        {422, "COB", Estado::Edicao, "tabSafraTitulo", "-", "", true},
        {637, "44", Estado::Edicao, "tabSofisaContaCorrente", "018", "rgpSofisaCamaraCompensacao", false},
        {637, "44", Estado::Insercao, "tabSofisaContaCorrente", "-", "rgpSofisaCamaraCompensacao", false},
        {637, "03", Estado::Edicao, "tabSofisaContaCorrente", "700", "rgpSofisaCamaraCompensacao", false},
        {637, "05", Estado::Edicao, "tabSofisaContaCorrente", "null", "rgpSofisaCamaraCompensacao", true},
        {637, "31", Estado::Edicao, "tabSofisaTT", "-", "", true},
        {637, "24", Estado::Edicao, "tabSofisaTributo", "-", "", true},
        {637, "47", Estado::Edicao, "tabSofisaPIX", "-", "", true},
        {756, "43", Estado::Edicao, "TbSCreditoCCSicoob", "018", "cxDBRadioGroup28", false},
        {756, "01", Estado::Edicao, "TbSCreditoCCSicoob", "null", "cxDBRadioGroup28", true},
        {756, "30", Estado::Edicao, "TbSDupBancariaSicoob", "-", "", true},
        {756, "11", Estado::Edicao, "TbSContasTributosComCodigoBarrasSicoob", "-", "", true},
        {756, "16", Estado::Edicao, "TbSTributoSicoob", "-", "", true},
        {756, "19", Estado::Edicao, "", "-", "", true},
    };
    for (const Caso& c : casos) {
        const LeiauteBanco r = AjustaAbaBanco(situacao(c.banco, c.modalidade, c.estado));
        // The label shown on failure, such as "637 44 nova", since a loop gives no other hint of
        // which row failed.
        const std::string caso = std::to_string(c.banco) + " " + c.modalidade + (c.estado == Estado::Insercao ? " nova" : "");
        EXPECT_EQ(r.pagina.toStdString(), c.pagina) << caso;
        EXPECT_EQ(escrito(r, "CODIGO_COMPENSACAO"), c.compensacao) << caso;
        // Rows without a group skip this check, so their last column is not read. Where false is
        // expected, the true passed in cannot satisfy the check, and the step itself must have
        // disabled the group.
        if (*c.grupo)
            EXPECT_EQ(r.habilitado(QString::fromLatin1(c.grupo), true), c.grupoHabilitado) << caso;
        // The list of sub-tabs comes back even when none of them is chosen, as for Banrisul "99".
        EXPECT_FALSE(r.paginas.isEmpty()) << caso;
    }
    // A bank outside the four gets no layout, and calling the step for it anyway is harmless: the
    // page is just empty.
    EXPECT_FALSE(TemLeiauteBanco(341));
    EXPECT_TRUE(AjustaAbaBanco(situacao(341, "01")).pagina.isEmpty());
}

TEST(LeiauteBancoTest, PixDoBanrisulESofisa)
{
    // Banrisul "45": the PIX controls enabled last, the key editable; "41": disabled, read-only.
    const LeiauteBanco pix = AjustaAbaBanco(situacao(41, "45", Estado::Edicao, 41));
    // False is passed in and true expected, so the controls must have been enabled by the step.
    for (const char* c : {"pnlBanrisulPix", "ckb_Banrisul_tipo_chave_pix", "ckb_Banrisul_tipo_conta_pix"})
        EXPECT_TRUE(pix.habilitado(QString::fromLatin1(c), false)) << c;
    // ultimo reads the last adjustment of that type for the control. Adjustments are kept in order
    // and a later one wins, so moving one within the step can change the result.
    EXPECT_EQ(pix.ultimo(AjusteBanco::Tipo::SomenteLeitura, "edt_Banrisul_chave_pix"), QVariant(false));
    EXPECT_TRUE(pix.clicaTipoChave);
    // Names the field whose exit is to be run after the layout, and is filled here because a
    // supplier bank is present. Without one, as in the "41" case below, it stays empty.
    EXPECT_EQ(pix.saidaBancoFornecedor, QStringLiteral("edtBanrisulBancoFornecedor"));
    const LeiauteBanco ted = AjustaAbaBanco(situacao(41, "41"));
    EXPECT_FALSE(ted.habilitado(QStringLiteral("pnlBanrisulPix"), true));
    EXPECT_EQ(ted.ultimo(AjusteBanco::Tipo::SomenteLeitura, "edt_Banrisul_chave_pix"), QVariant(true));
    // Only the PIX key is locked for "41"; the supplier's account stays open for typing.
    EXPECT_EQ(ted.ultimo(AjusteBanco::Tipo::SomenteLeitura, "edtBanrisulContaCorrenteFornecedor"), QVariant(false));
    EXPECT_TRUE(ted.saidaBancoFornecedor.isEmpty());  // no supplier bank
    // A new Banrisul row: the code and key type cleared first.
    const LeiauteBanco nova = AjustaAbaBanco(situacao(41, "30", Estado::Insercao));
    EXPECT_EQ(escrito(nova, "TIPO_CHAVE"), "null");
    EXPECT_TRUE(nova.montaGrid);

    // Sofisa: the key for "45", the QR code for "47"; payment type "01".
    for (const char* m : {"45", "47"}) {
        const LeiauteBanco r = AjustaAbaBanco(situacao(637, m));
        const bool chave = std::string(m) == "45";
        EXPECT_EQ(r.habilitado(QStringLiteral("edt_Sofisa_chave_pix"), !chave), chave) << m;
        EXPECT_EQ(r.habilitado(QStringLiteral("edt_sofisa_pix_qrcode"), chave), !chave) << m;
        EXPECT_EQ(escrito(r, "FINALIDADE_DOC"), "01") << m;
    }
}

TEST(LeiauteBancoTest, SafraDocumentoEOcorrencia)
{
    const LeiauteBanco ted = AjustaAbaBanco(situacao(422, "TED", Estado::Edicao, 1));
    // Nothing was chosen for these two columns in the input, so the step supplies both values.
    EXPECT_EQ(escrito(ted, "TIPO_DOCUMENTO"), "OUT");
    EXPECT_EQ(escrito(ted, "INDICATIVO_FORMA_PAGAMENTO"), "01");
    // Index 1 of the group goes with the code 02 that the table above expects for TED.
    EXPECT_EQ(ted.ultimo(AjusteBanco::Tipo::Indice, "rgpSafraCamaraCompensacao"), QVariant(1));
    EXPECT_TRUE(ted.visivel(QStringLiteral("pnlSafraCamaraCompensacao"), false));
    EXPECT_EQ(ted.ultimo(AjusteBanco::Tipo::LegendaAba, "tabSafraContaCorrente").toString(),
              QStringLiteral("DOC / TED / Crédito em Conta"));
    EXPECT_EQ(ted.saidaBancoFornecedor, QStringLiteral("edtSafraBancoFornecedor"));
    const LeiauteBanco cheque = AjustaAbaBanco(situacao(422, "CHQ"));
    // A cheque uses the same sub-tab as TED but hides the clearing-house panel and changes the
    // caption, so both must be set again on each switch of modality.
    EXPECT_FALSE(cheque.visivel(QStringLiteral("pnlSafraCamaraCompensacao"), true));
    EXPECT_EQ(cheque.ultimo(AjusteBanco::Tipo::LegendaAba, "tabSafraContaCorrente").toString(),
              QStringLiteral("Cheque Administrativo"));
    // The boleto sub-tab fills the groups only where nothing is chosen yet.
    SituacaoBanco cob = situacao(422, "COB");
    // With DM already chosen, the document type is left alone, shown as "-", while the payment
    // indicator, still empty, gets its 01. Each column is judged by itself.
    cob.tipoDocumento = QStringLiteral("DM");
    const LeiauteBanco r = AjustaAbaBanco(cob);
    EXPECT_EQ(escrito(r, "TIPO_DOCUMENTO"), "-");
    EXPECT_EQ(escrito(r, "INDICATIVO_FORMA_PAGAMENTO"), "01");
    EXPECT_EQ(r.ultimo(AjusteBanco::Tipo::LegendaAba, "tabSafraTitulo").toString(), QStringLiteral("Liquidação de cobrança"));
}

TEST(LeiauteBancoTest, TributosEContasComCodigoDeBarras)
{
    // Exercise caption and length; reference number and payment code only for "16".
    struct Caso {
        int banco;
        const char* modalidade;
        const char* rotulo;
        const char* edit;
        const char* referencia;
        int tamanho;
        bool referenciaVisivel;
    };
    // The length decides the caption: 6 characters go with MMAAAA, as for "17" and "22", and 8
    // with DDMMAAAA, as for "16" and "18". "16" is the only one here that also shows the reference
    // number, at Banrisul and SICOOB alike.
    const Caso casos[] = {
        {41, "17", "LblExercicioBanrisul", "edtExercicioBanrisul", "edtBanrisulTributoNumeroReferencia", 6, false},
        {41, "16", "LblExercicioBanrisul", "edtExercicioBanrisul", "edtBanrisulTributoNumeroReferencia", 8, true},
        {41, "18", "LblExercicioBanrisul", "edtExercicioBanrisul", "edtBanrisulTributoNumeroReferencia", 8, false},
        {637, "22", "LblExercicioSofisa", "edtExercicioSofisa", "edtSofisaTributoNumeroReferencia", 6, false},
        {756, "16", "LblExercicioSicoob", "DBEditExercicioSicoob", "DBEdit189", 8, true},
    };
    for (const Caso& c : casos) {
        const LeiauteBanco r = AjustaAbaBanco(situacao(c.banco, c.modalidade));
        const std::string caso = std::to_string(c.banco) + " " + c.modalidade;
        EXPECT_EQ(r.ultimo(AjusteBanco::Tipo::TamanhoMaximo, c.edit), QVariant(c.tamanho)) << caso;
        EXPECT_EQ(r.ultimo(AjusteBanco::Tipo::Legenda, c.rotulo).toString(),
                  c.tamanho == 8 ? QStringLiteral("Exercício (DDMMAAAA)") : QStringLiteral("Exercício (MMAAAA)"))
            << caso;
        EXPECT_EQ(r.visivel(QString::fromLatin1(c.referencia), true), c.referenciaVisivel) << caso;
        // The panel's name comes from the result itself, because each bank has its own.
        EXPECT_FALSE(r.visivel(r.painelFavorecido, true)) << caso;  // the payee panel hidden on the tax sub-tab
    }
    SituacaoBanco linha = situacao(756, "11");
    // This flag alone changes the tribute layout from "B" to "L"; a modality that is not a
    // bar-code payment, such as "01", gets no layout at all.
    linha.tributoLinhaDigitavel = true;
    EXPECT_EQ(AjustaAbaBanco(linha).leiauteTributo, QStringLiteral("L"));
    EXPECT_EQ(AjustaAbaBanco(situacao(637, "11")).leiauteTributo, QStringLiteral("B"));
    EXPECT_TRUE(AjustaAbaBanco(situacao(756, "01")).leiauteTributo.isEmpty());
    // Compares the characters, not the pointers. A bank without such a group gives a null pointer,
    // so callers have to test for it before using the name.
    EXPECT_STREQ(GrupoLeiauteTributoDoBanco(756), "RdGTipoLayoutTributosSicoob");
    EXPECT_EQ(GrupoLeiauteTributoDoBanco(422), nullptr);
}

TEST(LeiauteBancoTest, ListasSaoPertencaNaoTrechoDeTexto)
{
    // Every one- to three-character code the tabs offer: a sub-tab only for the codes listed.
    const char* listados[] = {"01", "03", "04", "05", "11", "16", "17", "18", "19", "20", "21", "22", "23",
                              "24", "25", "26", "27", "30", "31", "41", "43", "44", "45", "47", "50", "70"};
    // Pieces that a text search in a joined list would find, such as "1," in "01,03" or "HQ" in
    // "CHQ", along with codes that have stray spaces or commas. All 13 are tried at each of the
    // four banks, 52 combinations, and none may open a sub-tab.
    for (const char* m : {"0", "1", "3", "4", "5", "1,", "01,", " 01", "4 ", "CH", "HQ", "OB", "C"})
        for (int banco : {41, 422, 637, 756})
            EXPECT_TRUE(AjustaAbaBanco(situacao(banco, m)).pagina.isEmpty()) << banco << " '" << m << "'";
    // Counts instead of checking one by one, so a failure tells how many codes have a sub-tab but
    // not which one is missing. The array holds 26 codes, and a code added to it must raise the
    // number below as well.
    int comPagina = 0;
    for (const char* m : listados)
        if (!AjustaAbaBanco(situacao(637, m)).pagina.isEmpty())
            ++comPagina;
    EXPECT_EQ(comPagina, 26);  // Sofisa's lists cover each of them
}
