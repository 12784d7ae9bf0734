// The clearing step of the Banrisul, Safra, Sofisa and SICOOB tabs on a row
// held in a map: a table of new rows and the columns each must end with, the
// last cleared modality carried between runs, and an edited row left alone.
#include "payables/modality/limpeza_modalidade.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace kf::payables::modality;

namespace {

// Keeps the row in a public map so that a test can copy it whole and compare it afterwards, which
// reveals a write to any column, even an unexpected one. A column never written reads as a null
// value, and texto() turns null, absent and empty alike into "".
class LinhaFake : public ColunasModalidade {
public:
    QMap<QString, QVariant> colunas;
    QVariant Valor(const QString& c) const override { return colunas.value(c); }
    void Escreve(const QString& c, const QVariant& v) override { colunas[c] = v; }
    QString texto(const char* c) const { return colunas.value(QString::fromLatin1(c)).toString(); }
};

// A row left by an earlier modality: a bar code, tribute data, bank data, a key.
LinhaFake linhaSuja(const char* modalidade)
{
    LinhaFake l;
    // CODIGO_COMPENSACAO, FINALIDADE_DOC, TIPO_CHAVE and CHAVE_PIX are left out, so a default
    // written only into an empty column becomes visible. FINALIDADE_TED starts at 10, different
    // from its default of 5, which tells a kept value from a rewritten one.
    const std::pair<const char*, QVariant> valores[] = {
        {"MODALIDADE_PAGAMENTO", modalidade},
        {"CODIGO_BARRA_BOLETO", "23793381286000000001234567890123412340000010000"},
        {"DATA_VENCIMENTO_BOLETO", "2026-12-31"},
        {"CODIGO_RECEITA_TRIBUTO", "2100"},
        {"NUMERO_REFERENCIA_TRIBUTO", "123"},
        {"CODIGO_PARAMETRO_PAG_INSS", "2100"},
        {"ID_TIPO_CODBAR", 7},
        {"VALOR_DOCUMENTO", "100.00"},
        {"CODIGO_BANCO_FORNECEDOR", 341},
        {"CONTA_CORRENTE_FORNECEDOR", "12345"},
        {"PIX_QRCODE", "qr"},
        {"FINALIDADE_TED", "10"},
    };
    for (const auto& [c, v] : valores)
        l.colunas[QString::fromLatin1(c)] = v;
    return l;
}

// Context of a row being inserted, the state in which clearing runs. The supplier answers a key
// for CHAVE_PIX and "02" for any other column, so a value copied from the supplier can be
// recognised in the row.
ContextoLimpeza novo()
{
    ContextoLimpeza c;
    c.inserindo = true;
    c.fornecedor = [](const QString& coluna) {
        return coluna == u"CHAVE_PIX" ? QVariant(QStringLiteral("FORNECEDOR@KEPRA.COM.BR")) : QVariant(QStringLiteral("02"));
    };
    return c;
}

} // namespace

TEST(LimpezaModalidade, LinhasNovasPorBanco)
{
    // Only the columns listed in a case are checked. `vAntes` is the modality cleared last: for
    // bank 637 going to 41, a previous 31 empties ID_TIPO_CODBAR, while a previous 03 leaves its
    // 7. The same case shows a replaced default: FINALIDADE_TED goes from 10 to 5, whereas bank 41
    // with modality 10 keeps the 10. Bank 41 with 45 takes the supplier's key, but bank 637 with
    // 45 leaves the key empty.
    const struct {
        int banco;
        const char* modalidade;
        const char* vAntes;
        std::vector<std::pair<const char*, const char*>> esperado;  // "" = empty
    } casos[] = {
        {41, "10", "",
         {{"CODIGO_COMPENSACAO", "018"}, {"FINALIDADE_TED", "10"}, {"FINALIDADE_DOC", "20"},
          {"COMP_TIPO_SERVICO", "01"}, {"INDICATIVO_FORMA_PAGAMENTO", "01"}, {"CODIGO_BARRA_BOLETO", ""},
          {"CODIGO_RECEITA_TRIBUTO", ""}, {"VALOR_DOCUMENTO", ""}, {"TIPO_PESSOA_FAVORECIDO", "F"},
          {"TIPO_CONTRIBUINTE", ""}, {"ID_TIPO_CODBAR", "7"}}},
        {41, "03", "", {{"CODIGO_COMPENSACAO", "700"}}},
        {41, "01", "", {{"CODIGO_COMPENSACAO", ""}, {"CODIGO_BANCO_FORNECEDOR", "341"}}},
        {41, "45", "",
         {{"CODIGO_COMPENSACAO", "009"}, {"CODIGO_BANCO_FORNECEDOR", ""}, {"CONTA_CORRENTE_FORNECEDOR", ""},
          {"CHAVE_PIX", "FORNECEDOR@KEPRA.COM.BR"}, {"TIPO_CHAVE", "02"}, {"PIX_QRCODE", ""},
          {"CODIGO_BARRA_BOLETO", ""}}},
        {41, "11", "",
         {{"TIPO_PESSOA_FAVORECIDO", "F"}, {"TIPO_CONTRIBUINTE", "2"}, {"CODIGO_BARRA_BOLETO",
          "23793381286000000001234567890123412340000010000"}, {"CODIGO_RECEITA_TRIBUTO", "2100"}}},
        {41, "31", "", {{"FINALIDADE_DOC", "3"}, {"FINALIDADE_TED", ""}, {"CODIGO_BARRA_BOLETO", ""}}},
        {637, "41", "31", {{"ID_TIPO_CODBAR", ""}, {"FINALIDADE_TED", "5"}, {"CODIGO_COMPENSACAO", "018"}}},
        {637, "41", "03", {{"ID_TIPO_CODBAR", "7"}}},
        {637, "50", "", {{"CODIGO_COMPENSACAO", ""}, {"FINALIDADE_DOC", "20"}}},
        {637, "45", "", {{"CODIGO_BANCO_FORNECEDOR", ""}, {"PIX_QRCODE", ""}, {"CHAVE_PIX", ""},
                         {"CODIGO_RECEITA_TRIBUTO", "2100"}}},
        {422, "CHQ", "",
         {{"TIPO_DOCUMENTO", "OUT"}, {"INDICATIVO_FORMA_PAGAMENTO", "01"}, {"FINALIDADE_DOC", ""},
          {"FINALIDADE_TED", "10"}, {"CODIGO_COMPENSACAO", ""}, {"CODIGO_BARRA_BOLETO", ""}}},
        {422, "COB", "", {{"INDICATIVO_FORMA_PAGAMENTO", "01"}, {"ID_TIPO_CODBAR", ""}, {"FINALIDADE_TED", ""}}},
        {756, "17", "",
         {{"NUMERO_REFERENCIA_TRIBUTO", ""}, {"CODIGO_PARAMETRO_PAG_INSS", ""}, {"ID_TIPO_CODBAR", ""},
          {"FINALIDADE_DOC", "3"}, {"CODIGO_RECEITA_TRIBUTO", "2100"}}},
        {756, "16", "", {{"NUMERO_REFERENCIA_TRIBUTO", "123"}, {"CODIGO_PARAMETRO_PAG_INSS", "2100"}}},
        {756, "11", "", {{"TIPO_CONTRIBUINTE", "2"}, {"ID_TIPO_CODBAR", "7"}}},
    };
    for (const auto& c : casos) {
        // Row and context are built anew for each case, so nothing cleared or filled by one bank
        // reaches the next.
        LinhaFake l = linhaSuja(c.modalidade);
        QString v = QString::fromLatin1(c.vAntes);
        LimpaCamposModalidade(c.banco, l, v, novo());
        for (const auto& [coluna, valor] : c.esperado)
            EXPECT_EQ(l.texto(coluna), QString::fromLatin1(valor)) << c.banco << "/" << c.modalidade << " " << coluna;
    }
}

TEST(LimpezaModalidade, BanrisulDezEscreveOsPadroesSoEmColunasVazias)
{
    LinhaFake l;
    l.colunas["MODALIDADE_PAGAMENTO"] = "10";
    QString v;
    const EfeitosLimpeza e = LimpaCamposModalidade(41, l, v, novo());
    // The counterpart of the table's first case: there the row already held 10 and kept it, here
    // the column is empty and receives 5.
    EXPECT_EQ(l.texto("FINALIDADE_TED"), "5");
    EXPECT_EQ(l.texto("TIPO_CONTRIBUINTE"), "") << "the head's 2 goes with the tribute set";
    EXPECT_EQ(v, "10");
    EXPECT_EQ(e.grupoCompensacaoHabilitado, std::optional<bool>(false)) << "a coded modality fixes the clearing house";
    // The step touches no controls itself; it returns what the window has to do. No click on the
    // PIX key type is asked for, since modality 10 is not a PIX one.
    EXPECT_TRUE(e.limpaEditCodigoBarra && e.fechaGrid && !e.clicaTipoChavePix);
}

TEST(LimpezaModalidade, BanrisulPixComDadosBancariosMantemAConta)
{
    LinhaFake l = linhaSuja("45");
    l.colunas["CHAVE_PIX"] = "DIGITADA";
    ContextoLimpeza c = novo();
    // With this choice the payment needs the account, so bank 341 survives; with the context's
    // default index the table's case for 41 and 45 empties the same columns. The key typed by the
    // user stays, while the empty TIPO_CHAVE is still filled from the supplier.
    c.indiceTipoChaveBanrisul = 4;  // "Dados Bancários"
    QString v;
    const EfeitosLimpeza e = LimpaCamposModalidade(41, l, v, c);
    EXPECT_EQ(l.texto("CODIGO_BANCO_FORNECEDOR"), "341");
    EXPECT_EQ(l.texto("CHAVE_PIX"), "DIGITADA") << "a key already there is kept";
    EXPECT_EQ(l.texto("TIPO_CHAVE"), "02");
    EXPECT_TRUE(e.clicaTipoChavePix);

    LinhaFake semChave = linhaSuja("45");
    ContextoLimpeza s = novo();
    s.fornecedor = [](const QString&) { return QVariant(); };
    LimpaCamposModalidade(41, semChave, v, s);
    // Checked on the stored value and not through texto(), which could not tell a null from an
    // empty string.
    EXPECT_TRUE(semChave.colunas.value("CHAVE_PIX").isNull()) << "a supplier without a key leaves it empty";
}

TEST(LimpezaModalidade, LinhaEditadaOuOutroBancoNaoMuda)
{
    for (int banco : {41, 422, 637, 756, 341}) {
        // "CHQ" is used for bank 422 because its codes are letters. On a new row, 10 for bank 41
        // and CHQ for bank 422 do change columns, so an unchanged row here is due to the editing
        // state.
        LinhaFake l = linhaSuja(banco == 422 ? "CHQ" : "10");
        const auto antes = l.colunas;
        QString v = QStringLiteral("31");
        ContextoLimpeza c = novo();
        // Only bank 341 gets a row being inserted: it has no clearing rules, so it must change
        // nothing even then. The other four banks have rules and are held back by the row being
        // edited.
        c.inserindo = banco == 341;
        const EfeitosLimpeza e = LimpaCamposModalidade(banco, l, v, c);
        EXPECT_EQ(l.colunas, antes) << banco;
        EXPECT_EQ(v, "31") << banco;
        EXPECT_FALSE(e.grupoCompensacaoHabilitado.has_value() || e.limpaEditCodigoBarra || e.fechaGrid) << banco;
    }
}

TEST(LimpezaModalidade, ListasSaoPertencaAosCodigos)
{
    // Every code a tab offers answers the same as membership; parts of codes never match.
    EXPECT_EQ(ListaLimpeza(41, GrupoLimpeza::ContaDocTed), QStringList({"01", "03", "10", "41", "43", "45"}));
    // Bank 422's codes are letters, and each bank has its own list for a group.
    EXPECT_EQ(ListaLimpeza(422, GrupoLimpeza::Boleto), QStringList({"CAB", "COB"}));
    EXPECT_EQ(ListaLimpeza(637, GrupoLimpeza::Pix), QStringList({"45", "47"}));
    // These are pieces that a text search would find in a list of codes: "0" and "1" in "01", "AB"
    // in "CAB", and "1, 0" across the separator of "01, 03".
    for (const char* parte : {"0", "1", "3", "C", "AB", "1, 0"}) {
        LinhaFake l = linhaSuja(parte);
        const auto antes = l.colunas;
        QString v;
        LimpaCamposModalidade(41, l, v, novo());
        // The head writes these two columns for any code. Neither is in the row from linhaSuja, so
        // removing them gives back the starting map if nothing else was written.
        l.colunas.remove("TIPO_PESSOA_FAVORECIDO");
        l.colunas.remove("TIPO_CONTRIBUINTE");
        EXPECT_EQ(l.colunas, antes) << parte << ": only the head runs";
        // An unknown code is not recorded as the last modality cleared, so it cannot influence the
        // next run.
        EXPECT_TRUE(v.isEmpty()) << parte;
    }
    // Asserted first because the next line reads through the pointer. Bank 422 has controls but no
    // clearing-house group, so that member may be null even when the bank is known; bank 1 has no
    // entry at all.
    ASSERT_NE(ControlesLimpezaDoBanco(422), nullptr);
    EXPECT_EQ(ControlesLimpezaDoBanco(422)->grupoCompensacao, nullptr);
    EXPECT_EQ(ControlesLimpezaDoBanco(1), nullptr);
}
