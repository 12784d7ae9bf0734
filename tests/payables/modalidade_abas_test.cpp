// The bank tabs' layout per modality and their entry-form lists, as data,
// for every bank tab: sub-tab, panels and codes per (bank, modality), the
// tails, the PagFor and HSBC tables, the tab of each bank.
#include "payables/modalidade_abas.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace kf::payables;

namespace {
// Scans the whole list without stopping at the first match, so a column written twice yields its
// later value: "98" followed by "30" gives "30". An empty optional means the column was never
// written, which differs from a written null QVariant, a value in its own right. Tests below rely
// on that difference to tell a cleared column from an untouched one.
std::optional<QVariant> ultimaEscrita(const std::vector<std::pair<QString, QVariant>>& colunas, const char* nome)
{
    std::optional<QVariant> v;
    for (const auto& [coluna, valor] : colunas)
        if (coluna == QLatin1String(nome))
            v = valor;
    return v;
}
} // namespace

// Runs the same checks over one row per case. Modality "11" appears twice, and between its two
// rows only the tax tab's expectation changes, from hidden to shown, when the FGTS flag is on.
TEST(ModalidadeAbas, BancoDoBrasilPorCodigo)
{
    struct Caso {
        const char* modalidade;
        bool fgts;
        const char* pagina;
        // Optional because the result has three states: shown, hidden, or no rule. An empty
        // optional does not equal one holding false, so the rows expecting false demand an
        // explicit hide.
        std::optional<bool> abaTributo;
        bool favorecido, dadosFavorecido, montaGrid;
    };
    const Caso casos[] = {
        {"01", false, "TabCreditoCCBB", false, true, true, false},
        {"11", false, "TabDupBancariaBB", false, true, false, true},
        {"11", true, "TabDupBancariaBB", true, true, false, true},
        {"18", false, "TabTributoBB", true, false, false, false},
        {"31", false, "TabDupBancariaBB", false, true, true, true},
    };
    for (const auto& c : casos) {
        const LeiauteAba l = AjustaAbasModalidade(1, QString::fromLatin1(c.modalidade), c.fgts);
        // Labels the failure message. The " FGTS" suffix tells the two "11" rows apart, since the
        // loop would otherwise print the same name for both.
        const std::string nome = std::string(c.modalidade) + (c.fgts ? " FGTS" : "");
        EXPECT_EQ(l.paginaAtiva, QString::fromLatin1(c.pagina)) << nome;
        EXPECT_EQ(l.abaVisivel("TabTributoBB"), c.abaTributo) << nome;
        EXPECT_EQ(l.visivel("pnlFavorecidoBB"), c.favorecido) << nome;
        EXPECT_EQ(l.visivel("pnlDadosFavorecidoBB"), c.dadosFavorecido) << nome;
        EXPECT_EQ(l.montaGrid, c.montaGrid) << nome;
        // Derived from the modality, not from a table column: the checkbox must show for both "11"
        // rows, whatever the FGTS flag, and for no other row.
        EXPECT_EQ(l.visivel("ckPagFGTSBB"), QLatin1String(c.modalidade) == QLatin1String("11")) << nome;
    }
}

// Switches only the FGTS flag on modality "11" and checks both sides of it: the FGTS panel
// appears, and the FINALIDADE_DOC write of "98" disappears.
TEST(ModalidadeAbas, BancoDoBrasilInterruptorFgtsDo11)
{
    const LeiauteAba sem = AjustaAbasModalidade(1, "11", false);
    // Wherever these tests pass a second argument to visivel or habilitado, it is the opposite of
    // the expected answer. A getter that merely handed it back would fail, so the layout itself
    // must hold the rule.
    EXPECT_FALSE(sem.visivel("pnlFGTSBB", true));
    EXPECT_EQ(sem.coluna("FINALIDADE_DOC"), QVariant(QStringLiteral("98")));
    const LeiauteAba com = AjustaAbasModalidade(1, "11", true);
    EXPECT_TRUE(com.visivel("pnlFGTSBB"));
    // With FGTS on, the column must be absent from the writes altogether; a null or empty value
    // would still count as a write and fail here.
    EXPECT_FALSE(com.coluna("FINALIDADE_DOC").has_value());
}

// Covers what the per-code table leaves out: captions, the inner panels of the tax tab, locked
// controls and radio buttons, and then a code without a sub-tab of its own.
TEST(ModalidadeAbas, BancoDoBrasilPaineisERestos)
{
    const LeiauteAba tributo = AjustaAbasModalidade(1, "18", false);
    EXPECT_EQ(tributo.legenda("lblExercicioBB"), QStringLiteral("Exercício (MMAAAA)"));
    EXPECT_TRUE(tributo.visivel("pnlReceitaTributoBB"));
    EXPECT_FALSE(tributo.visivel("pnlIeTributoBB", true));
    EXPECT_FALSE(tributo.visivel("pnlTipoServicoTributoBB", true));
    // Same label as for "18" with another caption: "21" also asks for the instalment number, so
    // the text must depend on the modality and not just on the tax sub-tab being open.
    EXPECT_EQ(AjustaAbasModalidade(1, "21", false).legenda("lblExercicioBB"),
              QStringLiteral("Exercício (MMAAAA) / N° Parcela"));
    EXPECT_TRUE(AjustaAbasModalidade(1, "23", false).visivel("pnlValorOutrasEntidadesBB"));

    const LeiauteAba op = AjustaAbasModalidade(1, "10", false);
    EXPECT_FALSE(op.habilitado("dbeCodBancoForn"));
    EXPECT_FALSE(op.habilitado("dbCcFornBB"));
    // The comparison is with an optional, so an answer of "no rule" would fail: "05" has to
    // disable button 0 explicitly. The unknown code below gets the same button enabled.
    EXPECT_EQ(AjustaAbasModalidade(1, "05", false).botaoHabilitado("rgTipoServicoBB", 0), false);

    // A code the bank does not know: no sub-tab changes, the tail still runs.
    const LeiauteAba desconhecido = AjustaAbasModalidade(1, "99", false);
    // An empty page name together with an empty tab list is how a layout says that the sub-tabs
    // stay as they are.
    EXPECT_TRUE(desconhecido.paginaAtiva.isEmpty());
    EXPECT_TRUE(desconhecido.abasPaginas.empty());
    EXPECT_TRUE(desconhecido.habilitado("dbeCodBancoForn", false));
    EXPECT_EQ(desconhecido.botaoHabilitado("rgTipoServicoBB", 0), true);
    EXPECT_FALSE(desconhecido.visivel("ckPagFGTSBB", true));
}

// Checks the PIX tab, the service radio groups, the two PIX fields and the tax panels of bank 341,
// in the three-argument form of the call.
TEST(ModalidadeAbas, ItauPorCodigo)
{
    const LeiauteAba conc = AjustaAbasModalidade(341, "13", false);
    EXPECT_EQ(conc.paginaAtiva, QStringLiteral("TabDupBancariaItau"));
    EXPECT_EQ(conc.abaVisivel("tbPIX"), false);
    EXPECT_FALSE(conc.visivel("pnlPagadorItau", true));
    EXPECT_TRUE(conc.montaGrid);
    EXPECT_TRUE(AjustaAbasModalidade(341, "30", false).visivel("pnlPagadorItau"));

    // One expectation per button: modality, radio group and zero-based button index, with the
    // state that button must end in.
    struct Botao {
        const char* modalidade;
        const char* grupo;
        int botao;
        bool habilitado;
    };
    // Pairs chosen around the edges of each group: "13" enables button 2 but not 3 in the first
    // group, and button 0 but not 2 in the second, while "28" does enable button 2 there. "05"
    // opens 5 and keeps 6 closed.
    const Botao botoes[] = {
        {"13", "rgTipoServicoItau", 2, true}, {"13", "rgTipoServicoItau", 3, false},
        {"13", "rgTipoServicoDupItau", 0, true}, {"13", "rgTipoServicoDupItau", 2, false},
        {"28", "rgTipoServicoDupItau", 2, true}, {"60", "rgTipoServicoItau", 4, true},
        {"05", "rgTipoServicoItau", 5, true}, {"05", "rgTipoServicoItau", 6, false},
    };
    for (const auto& b : botoes)
        EXPECT_EQ(AjustaAbasModalidade(341, b.modalidade, false).botaoHabilitado(b.grupo, b.botao), b.habilitado)
            << b.modalidade << " " << b.grupo << " " << b.botao;

    // "45" and "47" share the PIX tab but open opposite fields: "45" enables the key and locks the
    // QR code, "47" does the reverse. Leaving both open or both locked fails one of the four
    // checks.
    const LeiauteAba pix = AjustaAbasModalidade(341, "45", false);
    EXPECT_EQ(pix.abaVisivel("tbPIX"), true);
    EXPECT_EQ(pix.abaVisivel("TabTributoItau"), false);
    // No value here means that the layout leaves this tab alone, unlike the tax tab just above,
    // which it explicitly hides.
    EXPECT_FALSE(pix.abaVisivel("TabCreditoCCItau").has_value());
    EXPECT_TRUE(pix.habilitado("memoChave", false));
    EXPECT_FALSE(pix.habilitado("memoQRCode"));
    const LeiauteAba qr = AjustaAbasModalidade(341, "47", false);
    EXPECT_FALSE(qr.habilitado("memoChave"));
    EXPECT_TRUE(qr.habilitado("memoQRCode", false));

    // The tax layout mixes shown and hidden panels: the outer favoured panel stays visible while
    // the panel with the favoured party's details is hidden, so the two must be set separately.
    const LeiauteAba gare = AjustaAbasModalidade(341, "22", false);
    EXPECT_EQ(gare.paginaAtiva, QStringLiteral("TabTributoItau"));
    EXPECT_TRUE(gare.visivel("pnlHonorarioItau"));
    EXPECT_FALSE(gare.visivel("pnlCodigoPagamento", true));
    EXPECT_FALSE(gare.visivel("pnlValorOutrasEntidadesItau", true));
    EXPECT_TRUE(gare.visivel("pnlFavorecidoItau"));
    EXPECT_FALSE(gare.visivel("pnlDadosFavorecidoItau", true));
    EXPECT_EQ(AjustaAbasModalidade(341, "18", false).legenda("lblExercicioItau"),
              QStringLiteral("Exercício (DDMMAAAA)"));
    // "04" and "11" have no rule on this tab: only the tail.
    EXPECT_TRUE(AjustaAbasModalidade(341, "11", false).paginaAtiva.isEmpty());
    EXPECT_FALSE(AjustaAbasModalidade(341, "02", false).habilitado("lblContaFornItau"));
}

// Checks the entry-form list of each bank and the column writes that picking an entry produces.
// The entry is found by its description, so the accented text here has to match the list exactly.
TEST(ModalidadeAbas, FormasDeLancamento)
{
    // Exact sizes: adding or removing an entry form for these banks means updating the number
    // here. A bank without a list gives an empty one, not an error.
    EXPECT_EQ(FormasLancamento(1).size(), 16u);
    EXPECT_EQ(FormasLancamento(341).size(), 23u);
    EXPECT_TRUE(FormasLancamento(999).empty());

    // Codes are compared as strings, which keeps the leading zero of "04". The supplier's bank
    // further down is compared as the integer 1.
    const auto cartao = EscolheFormaLancamento(1, QStringLiteral("Cartão Salário"), true, {});
    EXPECT_EQ(ultimaEscrita(cartao, "MODALIDADE_PAGAMENTO"), QVariant(QStringLiteral("04")));
    EXPECT_EQ(ultimaEscrita(cartao, "FINALIDADE_DOC"), QVariant(QStringLiteral("30")));
    const auto simples = EscolheFormaLancamento(1, QStringLiteral("Tributo - DARF Simples"), true, {});
    EXPECT_EQ(ultimaEscrita(simples, "CODIGO_RECEITA_TRIBUTO"), QVariant(QStringLiteral("6106")));
    EXPECT_EQ(ultimaEscrita(simples, "FINALIDADE_DOC"), QVariant(QStringLiteral("98")));
    const auto corrente = EscolheFormaLancamento(1, QStringLiteral("Crédito em Conta Corrente"), false, {});
    EXPECT_EQ(ultimaEscrita(corrente, "CODIGO_BANCO_FORNECEDOR"), QVariant(1));
    // This pick passes false as third argument, where the two before it pass true, and
    // FINALIDADE_DOC must then not be written at all.
    EXPECT_FALSE(ultimaEscrita(corrente, "FINALIDADE_DOC").has_value());

    const auto qr = EscolheFormaLancamento(341, QStringLiteral("PIX QR-CODE"), false, {});
    EXPECT_EQ(ultimaEscrita(qr, "MODALIDADE_PAGAMENTO"), QVariant(QStringLiteral("47")));
    // The column must be written, and written as null: picking the QR-code form clears the PIX
    // key. The has_value test comes first because && then skips the dereference when the column is
    // missing.
    EXPECT_TRUE(ultimaEscrita(qr, "CHAVE_PIX").has_value() && ultimaEscrita(qr, "CHAVE_PIX")->isNull());
    EXPECT_TRUE(ultimaEscrita(qr, "ID_PARAMETRO_PAGAMENTO_INSS").has_value());
    const auto darf = EscolheFormaLancamento(341, QStringLiteral("DARF NORMAL"), false, {});
    // The counterpart of the QR-code pick: for "DARF NORMAL" the INSS parameter must be left out
    // of the writes, not written as null.
    EXPECT_FALSE(ultimaEscrita(darf, "ID_PARAMETRO_PAGAMENTO_INSS").has_value());
}

namespace {
// Fills just bank, modality and layout and leaves the other fields at their defaults. Tests that
// need a favoured party, the FGTS flag, a description, a new line or a supplier's bank set it on
// the returned copy.
SituacaoAbas situacao(int banco, const char* modalidade, const char* leiaute = "")
{
    SituacaoAbas s;
    s.banco = banco;
    s.modalidade = QString::fromLatin1(modalidade);
    s.leiautePagfor = QString::fromLatin1(leiaute);
    return s;
}
} // namespace

// One table for banks 33, 237, 356, 409 and 745. Each row checks the active page, one favoured
// panel and whether the grid is built.
TEST(ModalidadeAbas, OutrosBancosPorCodigo)
{
    struct Caso {
        int banco;
        const char* leiaute;
        const char* modalidade;
        const char* pagina;  // "" untouched
        const char* painel;  // a favoured panel and whether it ends shown
        bool favorecido;
        bool montaGrid;
    };
    // The rows for 237 must carry "CNAB 240": with an empty layout the same bank follows the
    // PagFor table, which has other pages. Bank 356 shows that the grid and the panel are
    // independent: "11" builds the grid with the details panel hidden, "31" with it shown.
    const Caso casos[] = {
        {33, "", "01", "TabCreditoCCSantander", "pnlDadosFavorecidoSantander", true, false},
        {33, "", "11", "TabContasTributosComCodigoBarrasSantander", "pnlFavorecidoSantander", true, true},
        {33, "", "17", "TabTributoSantander", "pnlFavorecidoSantander", false, false},
        {33, "", "26", "TabIpvaSantander", "pnlFavorecidoSantander", false, false},
        {33, "", "31", "TabDupBancariaSantander", "pnlFavorecidoSantander", true, true},
        {237, "CNAB 240", "11", "TabContasTributosComCodigoBarras", "pnlDadosFavorecidoBradesco", true, false},
        {237, "CNAB 240", "19", "TabDupBancariaBradesco", "pnlDadosFavorecidoBradesco", true, true},
        {237, "CNAB 240", "25", "TabIpvaBradeco", "pnlDadosFavorecidoBradesco", false, false},
        {237, "CNAB 240", "16", "TabTributoBradesco", "pnlFavorecidoBradesco", true, false},
        {356, "", "11", "TabDupBancariaReal", "pnlDadosFavorecidoReal", false, true},
        {356, "", "25", "TabIpvaReal", "pnlFavorecidoReal", false, false},
        {356, "", "31", "TabDupBancariaReal", "pnlDadosFavorecidoReal", true, true},
        {409, "", "02", "TabCreditoCCUnb", "pnlDadosFavorecidoUnb", true, false},
        {409, "", "07", "TabTributoUnb", "pnlDadosFavorecidoUnb", false, false},
        {409, "", "31", "TabDupBancariaUnb", "pnlFavorecidoUnb", true, true},
        {745, "", "073", "TabCreditoCCCtb", "pnlDadosFavorecidoCtb", true, false},
        {745, "", "081", "TabDupBancariaCtb", "pnlDadosFavorecidoCtb", true, true},
    };
    for (const auto& c : casos) {
        const LeiauteAba l = AjustaAbasModalidade(situacao(c.banco, c.modalidade, c.leiaute));
        const std::string nome = std::to_string(c.banco) + " " + c.modalidade;
        EXPECT_EQ(l.paginaAtiva, QString::fromLatin1(c.pagina)) << nome;
        // Passing the negated expectation makes each row prove a rule: a row expecting true asks
        // with false, and a row expecting false asks with true.
        EXPECT_EQ(l.visivel(QString::fromLatin1(c.painel), !c.favorecido), c.favorecido) << nome;
        EXPECT_EQ(l.montaGrid, c.montaGrid) << nome;
    }
    // Bills with bar code go through the tribute layout by bar code.
    EXPECT_EQ(AjustaAbasModalidade(situacao(33, "11")).leiauteTributo, QStringLiteral("B"));
    EXPECT_EQ(AjustaAbasModalidade(situacao(33, "11")).coluna("FINALIDADE_DOC"), QVariant(QStringLiteral("98")));
    EXPECT_EQ(AjustaAbasModalidade(situacao(237, "11", "CNAB 240")).leiauteTributo, QStringLiteral("B"));
    // Citibank's branch panel only for "073".
    EXPECT_TRUE(AjustaAbasModalidade(situacao(745, "073")).visivel("pnlFilialCCCtb"));
    EXPECT_FALSE(AjustaAbasModalidade(situacao(745, "071")).visivel("pnlFilialCCCtb", true));
    // Banks whose tab is laid out elsewhere give nothing here.
    for (int banco : {41, 399, 422, 637, 756, 999})
        EXPECT_TRUE(AjustaAbasModalidade(situacao(banco, "01")).ajustes.empty()) << banco;
}

// Repeats the unknown-code check for four banks with "77". Bank 1 goes through the SituacaoAbas
// form here, while its own tests above use the three-argument form.
TEST(ModalidadeAbas, CodigoDesconhecidoSoOsRestos)
{
    // A code a bank does not know: no sub-tab changes, the tail still runs.
    struct Caso {
        int banco;
        const char* leiaute;
        const char* controle;
        bool habilitado;
    };
    const Caso casos[] = {
        {1, "", "dbeCodBancoForn", true},
        {33, "", "dbeCodBancoFornSantander", true},
        {237, "CNAB 240", "dbAgFornBradesco", true},
        {356, "", "dbeCodBancoFornReal", true},
    };
    for (const auto& c : casos) {
        const LeiauteAba l = AjustaAbasModalidade(situacao(c.banco, "77", c.leiaute));
        EXPECT_TRUE(l.paginaAtiva.isEmpty()) << c.banco;
        EXPECT_TRUE(l.abasPaginas.empty()) << c.banco;
        // Each row expects the control enabled, so false goes in as second argument and the
        // enabled state has to come from the tail.
        EXPECT_EQ(l.habilitado(QString::fromLatin1(c.controle), !c.habilitado), c.habilitado) << c.banco;
    }
}

// Checks what the page table does not cover: locked bank fields, observation panels, captions and
// radio buttons, bank by bank. The variable s is reassigned between blocks so that fields set for
// one case do not leak into the next.
TEST(ModalidadeAbas, RestosDosBancos)
{
    // Santander: the payee's bank is open except for "01" or a title with a favoured party.
    SituacaoAbas s = situacao(33, "03");
    EXPECT_TRUE(AjustaAbasModalidade(s).habilitado("dbeCodBancoFornSantander", false));
    EXPECT_FALSE(AjustaAbasModalidade(situacao(33, "01")).habilitado("psqBancoSantander1"));
    // Same "03" as two lines above, now with a favoured party: the supplier's bank field goes from
    // enabled to locked on that flag alone.
    s.temFavorecido = true;
    EXPECT_FALSE(AjustaAbasModalidade(s).habilitado("dbeCodBancoFornSantander"));
    EXPECT_TRUE(AjustaAbasModalidade(situacao(33, "20")).visivel("pnlObservacao"));
    EXPECT_FALSE(AjustaAbasModalidade(situacao(33, "35")).visivel("pnlObservacao", true));
    // The caption of Santander's tax sub-tab is the entry form's, prefixed.
    s = situacao(33, "16");
    s.descricao = QStringLiteral("Tributo - DARF Normal");
    const LeiauteAba darf = AjustaAbasModalidade(s);
    // Searches from the back because a later adjustment overrides an earlier one: if the tab
    // caption is set more than once, the last text is the one that counts.
    const auto legenda = std::find_if(darf.ajustes.rbegin(), darf.ajustes.rend(), [](const AjusteControle& a) {
        return a.tipo == AjusteControle::Tipo::LegendaAba;
    });
    // ASSERT and not EXPECT, because the next line dereferences the iterator; with no caption
    // adjustment the test must stop here.
    ASSERT_NE(legenda, darf.ajustes.rend());
    EXPECT_EQ(legenda->valor.toString(), QStringLiteral("Tributos e Impostos SEM código de barras - Tributo - DARF Normal"));
    // The quotation marks are part of the caption. The date pattern also varies by modality and
    // bank: DDMMAAAA for "16" on bank 33, MMAAAA for "17" on bank 356.
    EXPECT_EQ(darf.legenda("lblExercicioSantander"), QStringLiteral("Exercício (\"DDMMAAAA\")"));
    EXPECT_TRUE(darf.habilitado("dbeReferenciaTributoSantander", false));
    EXPECT_FALSE(AjustaAbasModalidade(situacao(33, "17")).habilitado("dbeReferenciaTributoSantander"));
    EXPECT_EQ(AjustaAbasModalidade(situacao(356, "17")).legenda("lblExercicio"), QStringLiteral("Exercício (\"MMAAAA\")"));

    // Real: "27" hides the IPVA instalment panel; "11" with FGTS shows the tax tab.
    EXPECT_FALSE(AjustaAbasModalidade(situacao(356, "27")).visivel("pnlParcelaIpvaReal", true));
    EXPECT_TRUE(AjustaAbasModalidade(situacao(356, "25")).visivel("pnlParcelaIpvaReal"));
    // FGTS on "11" works for bank 356 as it does for bank 1: the tax tab is shown and
    // FINALIDADE_DOC is not written.
    SituacaoAbas fgts = situacao(356, "11");
    fgts.pagamentoFgts = true;
    EXPECT_EQ(AjustaAbasModalidade(fgts).abaVisivel("TabTributoReal"), std::optional<bool>(true));
    EXPECT_FALSE(AjustaAbasModalidade(fgts).coluna("FINALIDADE_DOC").has_value());

    // Unibanco: an empty modality enables buttons 4 and 5 as "04" does.
    for (const char* m : {"", "04"}) {
        // Both the empty modality and "04" must enable button 4 and disable button 0, so an empty
        // code cannot be treated here as an unknown one.
        const LeiauteAba u = AjustaAbasModalidade(situacao(409, m));
        EXPECT_EQ(u.botaoHabilitado("rgTipoServicoUnb", 4), std::optional<bool>(true)) << m;
        EXPECT_EQ(u.botaoHabilitado("rgTipoServicoUnb", 0), std::optional<bool>(false)) << m;
    }
    EXPECT_EQ(AjustaAbasModalidade(situacao(409, "01")).botaoHabilitado("rgCamaraCompensacaoUnb", 2),
              std::optional<bool>(true));
    EXPECT_EQ(AjustaAbasModalidade(situacao(409, "07")).legenda("lblExercicioUnb"), QStringLiteral("Exercício (AAAAMM)"));

    // Bradesco CNAB 240's service buttons: button 3 for taxes, 8 for "06".
    const LeiauteAba ipva = AjustaAbasModalidade(situacao(237, "25", "CNAB 240"));
    EXPECT_EQ(ipva.botaoHabilitado("rgTipoServicoBradesco", 3), std::optional<bool>(true));
    EXPECT_EQ(ipva.botaoHabilitado("rgTipoServicoBradesco", 0), std::optional<bool>(false));
    EXPECT_EQ(AjustaAbasModalidade(situacao(237, "06", "CNAB 240")).botaoHabilitado("rgTipoServicoBradesco", 8),
              std::optional<bool>(true));
    const LeiauteAba pix = AjustaAbasModalidade(situacao(237, "47", "CNAB 240"));
    EXPECT_EQ(pix.abaVisivel("TabPix"), std::optional<bool>(true));
    EXPECT_EQ(pix.abaVisivel("TabCreditoCCBradesco"), std::optional<bool>(false));
    EXPECT_TRUE(pix.habilitado("DBM_pix_qrcode", false));
    EXPECT_FALSE(pix.habilitado("DBM_chave_pix"));
}

// Bank 237 without the "CNAB 240" layout. The first half goes through AjustaAbasModalidade, the
// second asks TabelaPagFor and TabelaHsbc directly, where labels, edits and the page control
// appear as well.
TEST(ModalidadeAbas, PagForEHsbc)
{
    // The layout applies of the PagFor table only the pages.
    SituacaoAbas s = situacao(237, "01");
    s.linhaNova = true;
    LeiauteAba l = AjustaAbasModalidade(s);
    EXPECT_EQ(l.paginaAtiva, QStringLiteral("TabSheet_cc"));
    // Must stay unset here, while TabelaPagFor sets the same field to true further down. This
    // keeps the limit to pages from being lost if both calls come to share more code.
    EXPECT_FALSE(l.controlePaginasVisivel.has_value());
    EXPECT_EQ(l.coluna("TIPO_DOCUMENTO"), QVariant(QStringLiteral("05")));
    EXPECT_FALSE(l.visivel("Label45"));
    l = AjustaAbasModalidade(situacao(237, "31"));
    // No page is activated for this existing line, yet tabs are still shown and hidden: visibility
    // and the active page are decided separately.
    EXPECT_TRUE(l.paginaAtiva.isEmpty());
    EXPECT_EQ(l.abaVisivel("TabSheet_terceiro"), std::optional<bool>(true));
    EXPECT_EQ(l.abaVisivel("TabSheet_cc"), std::optional<bool>(false));
    EXPECT_FALSE(l.abaVisivel("TabDDA").has_value());
    s = situacao(237, "30");
    // Only the supplier's bank changes between the two checks: with 341 the panel shows, with 237,
    // the paying bank itself, it is hidden.
    s.bancoFornecedor = 341;
    EXPECT_TRUE(AjustaAbasModalidade(s).visivel("Panel14"));
    s.bancoFornecedor = 237;
    EXPECT_FALSE(AjustaAbasModalidade(s).visivel("Panel14", true));

    // The whole table, as the display and the list apply it.
    const LeiauteAba tempoReal = TabelaPagFor(situacao(237, "05"));
    EXPECT_EQ(tempoReal.controlePaginasVisivel, std::optional<bool>(true));
    EXPECT_FALSE(tempoReal.visivel("Label45", true));
    EXPECT_TRUE(tempoReal.visivel("AdrockDBDateTimeEdit1"));
    const LeiauteAba cip = TabelaPagFor(situacao(237, "07"));
    EXPECT_EQ(cip.paginaAtiva, QStringLiteral("TabSheet_doc"));
    EXPECT_TRUE(cip.visivel("Label2"));
    EXPECT_TRUE(cip.habilitado("AdrockRadioGroup3", false));

    const LeiauteAba tributos = TabelaHsbc(QStringLiteral("34"));
    EXPECT_EQ(tributos.paginaAtiva, QStringLiteral("TabSheet1"));
    EXPECT_TRUE(tributos.visivel("DBEdit11"));
    const LeiauteAba poupanca = TabelaHsbc(QStringLiteral("05"));
    EXPECT_FALSE(poupanca.visivel("DBEdit11", true));
    EXPECT_EQ(TabelaHsbc(QStringLiteral("31")).paginaAtiva, QStringLiteral("TabSheet2"));
    // An empty modality must leave the HSBC tabs untouched and not fall into one of the table's
    // rows.
    EXPECT_TRUE(TabelaHsbc(QStringLiteral("")).abasPaginas.empty());
}

// Checks which tab belongs to a bank and layout, and the total number of tabs.
TEST(ModalidadeAbas, AbasDosBancos)
{
    struct Caso {
        int banco;
        const char* leiaute;
        const char* aba;
    };
    // The layout is matched exactly: a trailing space or lower case in "CNAB 240" makes bank 237
    // fall back to TabBradesco. Normalising the text before the lookup would break those two rows.
    const Caso casos[] = {
        {237, "CNAB 240", "TabBradescoCNAB240"}, {237, "", "TabBradesco"},   {237, "CNAB 240 ", "TabBradesco"},
        {237, "cnab 240", "TabBradesco"},        {41, "", "tabBanrisul"},    {756, "", "TbSSicoob"},
        {745, "", "TabCitibank"},
    };
    for (const auto& c : casos) {
        const AbaDeBanco* a = AbaDoBanco(c.banco, QString::fromLatin1(c.leiaute));
        // Stops the test on a null result, because the next line reads through the pointer. A bank
        // without a tab does return null, as 999 shows below.
        ASSERT_NE(a, nullptr) << c.banco << " " << c.leiaute;
        EXPECT_STREQ(a->aba, c.aba) << c.leiaute;
    }
    EXPECT_EQ(AbaDoBanco(999, {}), nullptr);
    EXPECT_EQ(AbasDeBanco().size(), 13u);
}

// Checks the list sizes of the remaining banks, then picks entries from them and reads the columns
// they write.
TEST(ModalidadeAbas, ListasDosOutrosBancos)
{
    struct Caso {
        int banco;
        const char* leiaute;
        size_t itens;
    };
    // Bank 237 has two separate lists, 33 entries under "CNAB 240" and 8 without a layout, so the
    // layout has to reach FormasLancamento as well.
    const Caso casos[] = {{33, "", 18}, {237, "CNAB 240", 33}, {237, "", 8}, {356, "", 19},
                          {399, "", 9}, {409, "", 9},          {745, "", 5}};
    for (const auto& c : casos)
        EXPECT_EQ(FormasLancamento(c.banco, QString::fromLatin1(c.leiaute)).size(), c.itens) << c.banco;

    const QString cnab = QStringLiteral("CNAB 240");
    // The layout goes in as fifth argument to search the longer list of bank 237. The "TED CIP"
    // pick below leaves it out and is found in the shorter one.
    const auto ipva = EscolheFormaLancamento(237, QStringLiteral("Tributo - IPVA"), true, {}, cnab);
    EXPECT_EQ(ultimaEscrita(ipva, "MODALIDADE_PAGAMENTO"), QVariant(QStringLiteral("25")));
    EXPECT_EQ(ultimaEscrita(ipva, "FINALIDADE_DOC"), QVariant(QStringLiteral("01")));
    EXPECT_TRUE(ultimaEscrita(ipva, "ID_PARAMETRO_PAGAMENTO_INSS").has_value());
    const auto proprio = EscolheFormaLancamento(237, QStringLiteral("Liquidação de Títulos do Próprio Banco"), false, {}, cnab);
    EXPECT_EQ(ultimaEscrita(proprio, "MODALIDADE_PAGAMENTO"), QVariant(QStringLiteral("30")));

    const auto ted = EscolheFormaLancamento(237, QStringLiteral("TED CIP"), true, {});
    EXPECT_EQ(ultimaEscrita(ted, "MODALIDADE_PAGAMENTO"), QVariant(QStringLiteral("07")));
    EXPECT_EQ(ultimaEscrita(ted, "CAMPO_LIVRE"), QVariant(QStringLiteral("C")));

    const auto santander = EscolheFormaLancamento(33, QStringLiteral("Crédito em Conta Corrente"), true, {});
    EXPECT_EQ(ultimaEscrita(santander, "CODIGO_COMPENSACAO"), QVariant(QStringLiteral("000")));
    EXPECT_EQ(ultimaEscrita(santander, "FINALIDADE_DOC"), QVariant(QStringLiteral("20")));

    // FINALIDADE_DOC is written here although the third argument is false, so that flag does not
    // suppress the column for every entry form.
    const auto dpvat = EscolheFormaLancamento(356, QStringLiteral("Tributo - DPVAT SP"), false, {});
    EXPECT_EQ(ultimaEscrita(dpvat, "NUMERO_PARCELA_NOTIFICACAO"), QVariant(QStringLiteral("5")));
    EXPECT_EQ(ultimaEscrita(dpvat, "FINALIDADE_DOC"), QVariant(QStringLiteral("22")));
    EXPECT_TRUE(ultimaEscrita(dpvat, "RAZAO_SOCIAL_FAVORECIDO")->isNull());
    const auto barras = EscolheFormaLancamento(356, QStringLiteral("Pagamento de Contas e Tributos com Código de Barras"),
                                               true, {}, {}, false);
    EXPECT_EQ(ultimaEscrita(barras, "FINALIDADE_DOC"), QVariant(QStringLiteral("98")));

    const auto gps = EscolheFormaLancamento(409, QStringLiteral("Tributo - GPS (Guia da Previdência Social)"), true, {});
    EXPECT_EQ(ultimaEscrita(gps, "MODALIDADE_PAGAMENTO"), QVariant(QStringLiteral("07")));
    EXPECT_EQ(ultimaEscrita(gps, "FINALIDADE_DOC"), QVariant(QStringLiteral("6")));
    // The entry for the bank's own current account writes the paying bank's code as the supplier's
    // bank: 409 here, as 1 for bank 1.
    const auto unb = EscolheFormaLancamento(409, QStringLiteral("Crédito em Conta Corrente do Unibanco"), false, {});
    EXPECT_EQ(ultimaEscrita(unb, "CODIGO_BANCO_FORNECEDOR"), QVariant(409));

    // Two entries of the same bank differ on CODIGO_FILIAL: the cheque leaves it unwritten, so an
    // existing value survives, while "DOC COMPE" writes null and clears it.
    const auto cheque = EscolheFormaLancamento(745, QStringLiteral("Cheque administrativo"), false, {});
    EXPECT_FALSE(ultimaEscrita(cheque, "CODIGO_FILIAL").has_value());
    EXPECT_TRUE(ultimaEscrita(EscolheFormaLancamento(745, QStringLiteral("DOC COMPE"), false, {}), "CODIGO_FILIAL")->isNull());

    const auto arrecadacao = EscolheFormaLancamento(399, QStringLiteral("Arrecadação de Tributos Federais"), false, {});
    EXPECT_EQ(ultimaEscrita(arrecadacao, "FINALIDADE_DOC"), QVariant(QStringLiteral("95")));
    // An empty description picks nothing and yields no writes, even with "01" passed as fourth
    // argument.
    EXPECT_TRUE(EscolheFormaLancamento(399, QString(), false, QStringLiteral("01")).empty());
}
