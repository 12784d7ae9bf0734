// The bank tabs' layout per modality and their entry-form lists, as data,
// for Banco do Brasil and Itaú.
#include "payables/modalidade_abas.h"

#include <gtest/gtest.h>

using namespace kf::payables;

namespace {
std::optional<QVariant> ultimaEscrita(const std::vector<std::pair<QString, QVariant>>& colunas, const char* nome)
{
    std::optional<QVariant> v;
    for (const auto& [coluna, valor] : colunas)
        if (coluna == QLatin1String(nome))
            v = valor;
    return v;
}
} // namespace

TEST(ModalidadeAbas, BancoDoBrasilPorCodigo)
{
    struct Caso {
        const char* modalidade;
        bool fgts;
        const char* pagina;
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
        const std::string nome = std::string(c.modalidade) + (c.fgts ? " FGTS" : "");
        EXPECT_EQ(l.paginaAtiva, QString::fromLatin1(c.pagina)) << nome;
        EXPECT_EQ(l.abaVisivel("TabTributoBB"), c.abaTributo) << nome;
        EXPECT_EQ(l.visivel("pnlFavorecidoBB"), c.favorecido) << nome;
        EXPECT_EQ(l.visivel("pnlDadosFavorecidoBB"), c.dadosFavorecido) << nome;
        EXPECT_EQ(l.montaGrid, c.montaGrid) << nome;
        EXPECT_EQ(l.visivel("ckPagFGTSBB"), QLatin1String(c.modalidade) == QLatin1String("11")) << nome;
    }
}

TEST(ModalidadeAbas, BancoDoBrasilInterruptorFgtsDo11)
{
    const LeiauteAba sem = AjustaAbasModalidade(1, "11", false);
    EXPECT_FALSE(sem.visivel("pnlFGTSBB", true));
    EXPECT_EQ(sem.coluna("FINALIDADE_DOC"), QVariant(QStringLiteral("98")));
    const LeiauteAba com = AjustaAbasModalidade(1, "11", true);
    EXPECT_TRUE(com.visivel("pnlFGTSBB"));
    EXPECT_FALSE(com.coluna("FINALIDADE_DOC").has_value());
}

TEST(ModalidadeAbas, BancoDoBrasilPaineisERestos)
{
    const LeiauteAba tributo = AjustaAbasModalidade(1, "18", false);
    EXPECT_EQ(tributo.legenda("lblExercicioBB"), QStringLiteral("Exercício (MMAAAA)"));
    EXPECT_TRUE(tributo.visivel("pnlReceitaTributoBB"));
    EXPECT_FALSE(tributo.visivel("pnlIeTributoBB", true));
    EXPECT_FALSE(tributo.visivel("pnlTipoServicoTributoBB", true));
    EXPECT_EQ(AjustaAbasModalidade(1, "21", false).legenda("lblExercicioBB"),
              QStringLiteral("Exercício (MMAAAA) / N° Parcela"));
    EXPECT_TRUE(AjustaAbasModalidade(1, "23", false).visivel("pnlValorOutrasEntidadesBB"));

    const LeiauteAba op = AjustaAbasModalidade(1, "10", false);
    EXPECT_FALSE(op.habilitado("dbeCodBancoForn"));
    EXPECT_FALSE(op.habilitado("dbCcFornBB"));
    EXPECT_EQ(AjustaAbasModalidade(1, "05", false).botaoHabilitado("rgTipoServicoBB", 0), false);

    // A code the bank does not know: no sub-tab changes, the tail still runs.
    const LeiauteAba desconhecido = AjustaAbasModalidade(1, "99", false);
    EXPECT_TRUE(desconhecido.paginaAtiva.isEmpty());
    EXPECT_TRUE(desconhecido.abasPaginas.empty());
    EXPECT_TRUE(desconhecido.habilitado("dbeCodBancoForn", false));
    EXPECT_EQ(desconhecido.botaoHabilitado("rgTipoServicoBB", 0), true);
    EXPECT_FALSE(desconhecido.visivel("ckPagFGTSBB", true));
}

TEST(ModalidadeAbas, ItauPorCodigo)
{
    const LeiauteAba conc = AjustaAbasModalidade(341, "13", false);
    EXPECT_EQ(conc.paginaAtiva, QStringLiteral("TabDupBancariaItau"));
    EXPECT_EQ(conc.abaVisivel("tbPIX"), false);
    EXPECT_FALSE(conc.visivel("pnlPagadorItau", true));
    EXPECT_TRUE(conc.montaGrid);
    EXPECT_TRUE(AjustaAbasModalidade(341, "30", false).visivel("pnlPagadorItau"));

    struct Botao {
        const char* modalidade;
        const char* grupo;
        int botao;
        bool habilitado;
    };
    const Botao botoes[] = {
        {"13", "rgTipoServicoItau", 2, true}, {"13", "rgTipoServicoItau", 3, false},
        {"13", "rgTipoServicoDupItau", 0, true}, {"13", "rgTipoServicoDupItau", 2, false},
        {"28", "rgTipoServicoDupItau", 2, true}, {"60", "rgTipoServicoItau", 4, true},
        {"05", "rgTipoServicoItau", 5, true}, {"05", "rgTipoServicoItau", 6, false},
    };
    for (const auto& b : botoes)
        EXPECT_EQ(AjustaAbasModalidade(341, b.modalidade, false).botaoHabilitado(b.grupo, b.botao), b.habilitado)
            << b.modalidade << " " << b.grupo << " " << b.botao;

    const LeiauteAba pix = AjustaAbasModalidade(341, "45", false);
    EXPECT_EQ(pix.abaVisivel("tbPIX"), true);
    EXPECT_EQ(pix.abaVisivel("TabTributoItau"), false);
    EXPECT_FALSE(pix.abaVisivel("TabCreditoCCItau").has_value());
    EXPECT_TRUE(pix.habilitado("memoChave", false));
    EXPECT_FALSE(pix.habilitado("memoQRCode"));
    const LeiauteAba qr = AjustaAbasModalidade(341, "47", false);
    EXPECT_FALSE(qr.habilitado("memoChave"));
    EXPECT_TRUE(qr.habilitado("memoQRCode", false));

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

TEST(ModalidadeAbas, FormasDeLancamento)
{
    EXPECT_EQ(FormasLancamento(1).size(), 16u);
    EXPECT_EQ(FormasLancamento(341).size(), 23u);
    EXPECT_TRUE(FormasLancamento(999).empty());

    const auto cartao = EscolheFormaLancamento(1, QStringLiteral("Cartão Salário"), true, {});
    EXPECT_EQ(ultimaEscrita(cartao, "MODALIDADE_PAGAMENTO"), QVariant(QStringLiteral("04")));
    EXPECT_EQ(ultimaEscrita(cartao, "FINALIDADE_DOC"), QVariant(QStringLiteral("30")));
    const auto simples = EscolheFormaLancamento(1, QStringLiteral("Tributo - DARF Simples"), true, {});
    EXPECT_EQ(ultimaEscrita(simples, "CODIGO_RECEITA_TRIBUTO"), QVariant(QStringLiteral("6106")));
    EXPECT_EQ(ultimaEscrita(simples, "FINALIDADE_DOC"), QVariant(QStringLiteral("98")));
    const auto corrente = EscolheFormaLancamento(1, QStringLiteral("Crédito em Conta Corrente"), false, {});
    EXPECT_EQ(ultimaEscrita(corrente, "CODIGO_BANCO_FORNECEDOR"), QVariant(1));
    EXPECT_FALSE(ultimaEscrita(corrente, "FINALIDADE_DOC").has_value());

    const auto qr = EscolheFormaLancamento(341, QStringLiteral("PIX QR-CODE"), false, {});
    EXPECT_EQ(ultimaEscrita(qr, "MODALIDADE_PAGAMENTO"), QVariant(QStringLiteral("47")));
    EXPECT_TRUE(ultimaEscrita(qr, "CHAVE_PIX").has_value() && ultimaEscrita(qr, "CHAVE_PIX")->isNull());
    EXPECT_TRUE(ultimaEscrita(qr, "ID_PARAMETRO_PAGAMENTO_INSS").has_value());
    const auto darf = EscolheFormaLancamento(341, QStringLiteral("DARF NORMAL"), false, {});
    EXPECT_FALSE(ultimaEscrita(darf, "ID_PARAMETRO_PAGAMENTO_INSS").has_value());
}
