// Bank-tab layouts per modality; see modalidade_abas.h.
#include "payables/modalidade_abas.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <initializer_list>

namespace kf::payables {

namespace {
QString tr(const char* texto) { return QCoreApplication::translate("kf::payables::Modalidade", texto); }

enum class SubAba { Credito, Boleto, Tributo, Veiculo, Contas, Pix, Quantas };
constexpr size_t kSubAbas = size_t(SubAba::Quantas);

// The sub-tabs of one bank tab, in the order of SubAba (empty: the bank has none).
struct AbasBanco {
    int banco;
    const char* sufixo;
    std::array<const char*, kSubAbas> paginas;
};
const AbasBanco kAbasBrasil = {1, "BB", {"TabCreditoCCBB", "TabDupBancariaBB", "TabTributoBB", "", "", ""}};
const AbasBanco kAbasItau = {341, "Itau",
                             {"TabCreditoCCItau", "TabDupBancariaItau", "TabTributoItau", "TabIpvaItau", "", "tbPIX"}};

struct Contexto {
    const AbasBanco& abas;
    QString modalidade;
    bool fgts;
    LeiauteAba& saida;

    QString nome(const char* base) const { return QString::fromLatin1(base) + QString::fromLatin1(abas.sufixo); }
    void mostra(const QString& c, bool v) { saida.ajustes.push_back({AjusteControle::Tipo::Visivel, c, v}); }
    void habilita(const QString& c, bool v) { saida.ajustes.push_back({AjusteControle::Tipo::Habilitado, c, v}); }
    void legenda(const QString& c, const QString& t) { saida.ajustes.push_back({AjusteControle::Tipo::Legenda, c, t}); }
    void botao(const QString& g, int b, bool v)
    {
        saida.ajustes.push_back({AjusteControle::Tipo::BotaoHabilitado, g, v, b});
    }
    void indice(const QString& c, int i) { saida.ajustes.push_back({AjusteControle::Tipo::Indice, c, i}); }
    bool e(std::initializer_list<const char*> codigos) const
    {
        return std::any_of(codigos.begin(), codigos.end(),
                           [&](const char* c) { return modalidade == QLatin1String(c); });
    }
    // Make a sub-tab the active page with its tab, hiding the other sub-tabs' tabs.
    void subAba(SubAba s)
    {
        saida.paginaAtiva = QString::fromLatin1(abas.paginas[size_t(s)]);
        for (size_t i = 0; i < kSubAbas; ++i)
            if (*abas.paginas[i])
                saida.abasPaginas.emplace_back(QString::fromLatin1(abas.paginas[i]), i == size_t(s));
    }
    void aba(SubAba s, bool v) { saida.abasPaginas.emplace_back(QString::fromLatin1(abas.paginas[size_t(s)]), v); }
    void favorecidos(bool nome, bool dados)
    {
        mostra(this->nome("pnlFavorecido"), nome);
        mostra(this->nome("pnlDadosFavorecido"), dados);
    }
    void contasFornecedor(bool v, bool comLegendas)
    {
        for (const char* c : {"dbAgForn", "dbDigAgForn", "dbCcForn", "dbDigCcForn"})
            habilita(nome(c), v);
        if (comLegendas)
            for (const char* c : {"lblAgForn", "lblDigAgForn", "lblContaForn", "lblDigContaForn"})
                habilita(nome(c), v);
    }
};

// The tax panels shown per tax code, the rest hidden.
void paineisTributo(Contexto& c)
{
    const bool brasil = c.abas.banco == 1;
    struct Paineis {
        std::initializer_list<const char*> codigos;
        const char* exercicio;
        bool parcela, receita, outras, ie, divida;
    };
    const Paineis tabela[] = {
        {{"16"}, "Exercício (DDMMAAAA)", false, false, true, false, false},
        {{"17"}, "Exercício (MMAAAA)", false, false, true, false, false},
        {{"18"}, brasil ? "Exercício (MMAAAA)" : "Exercício (DDMMAAAA)", false, true, true, false, false},
        {{"21"}, "Exercício (MMAAAA) / N° Parcela", false, false, false, true, false},
        {{"22", "23", "24"}, "Exercício (MMAAAA)", true, false, brasil, true, true},
    };
    const Paineis* p = nullptr;
    for (const auto& linha : tabela)
        if (c.e(linha.codigos) && (brasil || !c.e({"21"})))
            p = &linha;
    c.mostra(c.nome("pnlDataExercicio"), p != nullptr);
    if (p)
        c.legenda(c.nome("lblExercicio"), tr(p->exercicio));
    c.mostra(c.nome("pnlParcelaTributo"), p && p->parcela);
    c.mostra(c.nome("pnlReceitaTributo"), p && p->receita);
    c.mostra(c.nome("pnlValorOutrasEntidades"), p && p->outras);
    c.mostra(c.nome("pnlIeTributo"), p && p->ie);
    c.mostra(c.nome("pnlDividaAtivaTributo"), p && p->divida);
}

void tributoBrasil(Contexto& c)
{
    c.subAba(SubAba::Tributo);
    paineisTributo(c);
    c.mostra(QStringLiteral("pnlTipoServicoTributoBB"), false);
    c.mostra(QStringLiteral("pnlFGTSBB"), false);
    c.favorecidos(false, false);
}

void ajustaBrasil(Contexto& c)
{
    if (c.e({"01", "03", "05"})) {
        c.subAba(SubAba::Credito);
        c.favorecidos(true, true);
    } else if (c.e({"02"})) {
        c.subAba(SubAba::Credito);
        c.contasFornecedor(false, false);
    } else if (c.e({"04"})) {
        c.subAba(SubAba::Credito);
        c.mostra(QStringLiteral("pnlTipoServPagBB"), false);
    } else if (c.e({"10"})) {
        c.subAba(SubAba::Credito);
        c.habilita(QStringLiteral("dbeCodBancoForn"), false);
        c.contasFornecedor(false, false);
    } else if (c.e({"11"})) {
        c.subAba(SubAba::Boleto);
        c.favorecidos(true, false);
        // An FGTS guide is entered on the tax sub-tab beside the bar code.
        c.aba(SubAba::Tributo, c.fgts);
        c.mostra(QStringLiteral("pnlFGTSBB"), c.fgts);
        for (const char* p : {"pnlDataExercicioBB", "pnlParcelaTributoBB", "pnlReceitaTributoBB",
                              "pnlValorOutrasEntidadesBB", "pnlIeTributoBB", "pnlDividaAtivaTributoBB"})
            c.mostra(QString::fromLatin1(p), false);
        if (!c.fgts)
            c.saida.colunas.emplace_back(QStringLiteral("FINALIDADE_DOC"), QStringLiteral("98"));
        c.saida.montaGrid = true;
    } else if (c.e({"16", "17", "18", "21", "22", "23", "24"})) {
        tributoBrasil(c);
    } else if (c.e({"30", "31"})) {
        c.subAba(SubAba::Boleto);
        c.favorecidos(true, true);
        c.habilita(QStringLiteral("rgTipoServicoDupBB"), false);
        c.saida.montaGrid = true;
    }
    // Tail: every code.
    c.habilita(QStringLiteral("dbeCodBancoForn"), !c.e({"10"}));
    c.contasFornecedor(!c.e({"02", "10"}), false);
    c.botao(QStringLiteral("rgTipoServicoBB"), 0, !c.e({"05"}));
    c.habilita(QStringLiteral("rgTipoServicoDupBB"), !c.e({"30", "31"}));
    c.mostra(QStringLiteral("pnlTipoServPagBB"), !c.e({"04"}));
    c.mostra(QStringLiteral("ckPagFGTSBB"), c.e({"11"}));
}

void tributoItau(Contexto& c)
{
    c.subAba(SubAba::Tributo);
    paineisTributo(c);
    c.mostra(QStringLiteral("pnlTipoServicoTributoItau"), true);
    c.mostra(QStringLiteral("pnlHonorarioItau"), c.e({"22"}));
    c.mostra(QStringLiteral("pnlCodigoPagamento"), c.e({"16"}));
    c.mostra(QStringLiteral("pnlNumReferenciaItau"), c.e({"16"}));
    c.favorecidos(true, false);
}

void pixItau(Contexto& c, bool porChave)
{
    c.aba(SubAba::Pix, true);
    for (SubAba s : {SubAba::Boleto, SubAba::Tributo, SubAba::Veiculo})
        c.aba(s, false);
    c.habilita(QStringLiteral("cxTipoChave"), porChave);
    c.habilita(QStringLiteral("memoChave"), porChave);
    c.habilita(QStringLiteral("memoQRCode"), !porChave);
    c.indice(QStringLiteral("cxDBRG_itau_pix"), 2);
}

// Service-type buttons of a group enabled exactly for the listed codes.
struct BotoesServico {
    std::initializer_list<int> botoes;
    std::initializer_list<const char*> codigos;
};

void ajustaItau(Contexto& c)
{
    if (c.e({"01", "03", "41", "43"})) {
        c.subAba(SubAba::Credito);
        c.favorecidos(true, true);
    } else if (c.e({"02", "10"})) {
        c.subAba(SubAba::Credito);
        c.contasFornecedor(false, true);
    } else if (c.e({"05", "06", "07", "60"})) {
        c.subAba(SubAba::Credito);
    } else if (c.e({"13", "19", "28"})) {
        c.subAba(SubAba::Boleto);
        c.favorecidos(true, true);
        c.mostra(QStringLiteral("pnlPagadorItau"), false);
        c.saida.montaGrid = true;
    } else if (c.e({"30", "31"})) {
        c.subAba(SubAba::Boleto);
        c.favorecidos(true, true);
        c.mostra(QStringLiteral("pnlPagadorItau"), true);
        c.saida.montaGrid = true;
    } else if (c.e({"16", "17", "18", "22"})) {
        tributoItau(c);
    } else if (c.e({"25", "27"})) {
        c.subAba(SubAba::Veiculo);
        c.favorecidos(true, false);
    } else if (c.e({"45"})) {
        pixItau(c, true);
    } else if (c.e({"47"})) {
        pixItau(c, false);
    }
    // Tail: every code.
    c.contasFornecedor(!c.e({"02", "10"}), true);
    static const BotoesServico servico[] = {
        {{0, 5}, {"01", "02", "03", "05", "10", "41"}},
        {{1, 6, 7}, {"01", "02", "03", "10", "41"}},
        {{2, 8}, {"01", "02", "03", "10", "41", "05", "06", "07", "13", "30", "31", "43"}},
        {{3}, {"16", "17", "18", "19", "21", "22", "25", "27", "28", "29"}},
        {{4}, {"01", "02", "03", "10", "41", "60"}},
    };
    static const BotoesServico duplicata[] = {
        {{0, 1}, {"13", "30", "31"}},
        {{2}, {"19", "28"}},
    };
    for (const auto& b : servico)
        for (int botao : b.botoes)
            c.botao(QStringLiteral("rgTipoServicoItau"), botao, c.e(b.codigos));
    for (const auto& b : duplicata)
        for (int botao : b.botoes)
            c.botao(QStringLiteral("rgTipoServicoDupItau"), botao, c.e(b.codigos));
}

struct TabelaBanco {
    const AbasBanco* abas;
    void (*ajusta)(Contexto&);
};
const TabelaBanco kTabelas[] = {{&kAbasBrasil, ajustaBrasil}, {&kAbasItau, ajustaItau}};

const TabelaBanco* tabela(int banco)
{
    for (const auto& t : kTabelas)
        if (t.abas->banco == banco)
            return &t;
    return nullptr;
}

template <class Pred>
const AjusteControle* ultimo(const std::vector<AjusteControle>& ajustes, Pred pred)
{
    const auto it = std::find_if(ajustes.rbegin(), ajustes.rend(), pred);
    return it == ajustes.rend() ? nullptr : &*it;
}

const QString kAgencia = QStringLiteral("CODIGO_AGENCIA_FORNECEDOR");
const QString kDigitoAgencia = QStringLiteral("DIGITO_AGENCIA_FORNECEDOR");
const QString kConta = QStringLiteral("CONTA_CORRENTE_FORNECEDOR");
const QString kDigitoConta = QStringLiteral("DIGITO_CONTA_FORNECEDOR");
} // namespace

bool LeiauteAba::visivel(const QString& c, bool seNada) const
{
    const auto* a = ultimo(ajustes, [&](const AjusteControle& x) {
        return x.tipo == AjusteControle::Tipo::Visivel && x.controle == c;
    });
    return a ? a->valor.toBool() : seNada;
}

bool LeiauteAba::habilitado(const QString& c, bool seNada) const
{
    const auto* a = ultimo(ajustes, [&](const AjusteControle& x) {
        return x.tipo == AjusteControle::Tipo::Habilitado && x.controle == c;
    });
    return a ? a->valor.toBool() : seNada;
}

std::optional<bool> LeiauteAba::botaoHabilitado(const QString& grupo, int botao) const
{
    const auto* a = ultimo(ajustes, [&](const AjusteControle& x) {
        return x.tipo == AjusteControle::Tipo::BotaoHabilitado && x.controle == grupo && x.botao == botao;
    });
    return a ? std::optional<bool>(a->valor.toBool()) : std::nullopt;
}

QString LeiauteAba::legenda(const QString& c) const
{
    const auto* a = ultimo(ajustes, [&](const AjusteControle& x) {
        return x.tipo == AjusteControle::Tipo::Legenda && x.controle == c;
    });
    return a ? a->valor.toString() : QString();
}

std::optional<bool> LeiauteAba::abaVisivel(const QString& pagina) const
{
    const auto it = std::find_if(abasPaginas.rbegin(), abasPaginas.rend(),
                                 [&](const auto& p) { return p.first == pagina; });
    return it == abasPaginas.rend() ? std::nullopt : std::optional<bool>(it->second);
}

std::optional<QVariant> LeiauteAba::coluna(const QString& nome) const
{
    const auto it =
        std::find_if(colunas.rbegin(), colunas.rend(), [&](const auto& p) { return p.first == nome; });
    return it == colunas.rend() ? std::nullopt : std::optional<QVariant>(it->second);
}

bool TemTabelaDeAbas(int banco) { return tabela(banco) != nullptr; }

LeiauteAba AjustaAbasModalidade(int banco, const QString& modalidade, bool pagamentoFgts)
{
    LeiauteAba saida;
    if (const TabelaBanco* t = tabela(banco)) {
        Contexto c{*t->abas, modalidade, pagamentoFgts, saida};
        t->ajusta(c);
    }
    return saida;
}

const std::vector<ItemFormaLancamento>& FormasLancamento(int banco)
{
    static const std::vector<ItemFormaLancamento> brasil = {
        {"Crédito em Conta Corrente", "01", {}},
        {"Crédito Administrativo", "02", {"CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"}},
        {"DOC/TED - Documento de Crédito", "03", {}},
        {"Cartão Salário", "04", {}},
        {"Crédito em Conta Poupança", "05", {}},
        {"OP à disposição", "10",
         {"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
          "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"}},
        {"Liquidação de Títulos do próprio Banco", "30", {}},
        {"Pagamento de Títulos de outros Bancos", "31", {}},
        {"Pagamento de Contas e Tributos com Código de Barras", "11", {}},
        {"Tributo - DARF Normal", "16", {}},
        {"Tributo - GPS (Guia da Previdência Social)", "17", {}},
        {"Tributo - DARF Simples", "18", {}},
        {"Tributo - DARJ", "21", {}},
        {"Tributo - GARE-SP ICMS", "22", {}},
        {"Tributo - GARE-SP DR", "23", {}},
        {"Tributo - GARE-SP ITCMD", "24", {}},
    };
    static const std::vector<ItemFormaLancamento> itau = {
        {"CRÉDITO EM CONTA CORRENTE NO ITAÚ", "01", {}},
        {"CHEQUE PAGAMENTO/ADMINISTRATIVO", "02",
         {"CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR",
          "DIGITO_CONTA_FORNECEDOR"}},
        {"DOC C - OUTRA TITULARIDADE", "03", {}},
        {"CRÉDITO EM CONTA POUPANÇA NO ITAÚ", "05", {}},
        {"CRÉDITO EM CONTA CORRENTE DE MESMA TITULARIDADE", "06", {}},
        {"DOC D - MESMA TITULARIDADE", "07", {}},
        {"ORDEM DE PAGAMENTO À DISPOSIÇÃO", "10",
         {"CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR",
          "DIGITO_CONTA_FORNECEDOR"}},
        {"PAGAMENTO DE CONCESSIONÁRIAS", "13", {}},
        {"DARF NORMAL", "16", {}},
        {"GPS - GUIA DA PREVIDÊNCIA SOCIAL", "17", {}},
        {"DARF SIMPLES", "18", {}},
        {"IPTU", "19", {}},
        {"GARE - SP ICMS", "22", {}},
        {"IPVA", "25", {}},
        {"DPVAT", "27", {}},
        {"GR-PR - COM CÓDIGO DE BARRAS", "28", {}},
        {"PAGAMENTO DE TÍTULOS EM COBRANÇA NO ITAÚ", "30", {}},
        {"PAGAMENTO DE TÍTULOS EM COBRANÇA EM OUTROS BANCOS", "31", {}},
        {"TED - OUTRO TITULAR", "41", {}},
        {"TED - MESMO TITULAR", "43", {}},
        {"CARTÃO SALÁRIO", "60", {}},
        {"PIX TRANSFERÊNCIA", "45",
         {"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
          "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR", "PIX_QRCODE"}},
        {"PIX QR-CODE", "47",
         {"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
          "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR", "TIPO_CHAVE", "CHAVE_PIX"}},
    };
    static const std::vector<ItemFormaLancamento> nenhuma;
    switch (banco) {
    case 1: return brasil;
    case 341: return itau;
    default: return nenhuma;
    }
}

const ItemFormaLancamento* FormaLancamento(int banco, const QString& legenda)
{
    for (const auto& item : FormasLancamento(banco))
        if (tr(item.legenda) == legenda)
            return &item;
    return nullptr;
}

std::vector<std::pair<QString, QVariant>> EscolheFormaLancamento(int banco, const QString& legenda, bool linhaNova,
                                                                  const QString& modalidadeAtual)
{
    std::vector<std::pair<QString, QVariant>> colunas;
    const auto escreve = [&](const char* coluna, QVariant valor) {
        colunas.emplace_back(QString::fromLatin1(coluna), std::move(valor));
    };
    const ItemFormaLancamento* item = FormaLancamento(banco, legenda);
    if (banco == 1) {
        // Banco do Brasil's defaults by entry form.
        escreve("CODIGO_PARAMETRO_PAG_INSS", QVariant());
        escreve("ID_PARAMETRO_PAGAMENTO_INSS", QVariant());
        if (linhaNova) {
            escreve("TIPO_PESSOA_FAVORECIDO", QStringLiteral("F"));
            escreve("FINALIDADE_DOC", QStringLiteral("20"));
        }
        if (!item)
            return colunas;
        const QString m = QString::fromLatin1(item->modalidade);
        escreve("MODALIDADE_PAGAMENTO", m);
        escreve("DESCRICAO_MODALIDADE", legenda);
        for (const char* c : item->limpa)
            escreve(c, QVariant());
        if (m == u"01")
            escreve("CODIGO_BANCO_FORNECEDOR", 1);
        if (m == u"01" || m == u"02" || m == u"03" || m == u"04") {
            escreve("TIPO_CONTRIBUINTE", QVariant());
            escreve("ID_CONTRIBUINTE", QVariant());
        }
        if (m == u"04")
            escreve("FINALIDADE_DOC", QStringLiteral("30"));
        const bool boletoOuTributo = !QStringList{"01", "02", "03", "04", "05", "10"}.contains(m);
        if (linhaNova && boletoOuTributo)
            escreve("FINALIDADE_DOC", QStringLiteral("98"));
        if (linhaNova && m == u"18") {
            escreve("CODIGO_RECEITA_TRIBUTO", QStringLiteral("6106"));
            escreve("VALOR_RECEITA_BRUTA_ACUMULADA", 0);
        }
        return colunas;
    }
    if (banco == 341) {
        if (linhaNova) {
            escreve("TIPO_PESSOA_FAVORECIDO", QStringLiteral("F"));
            escreve("TIPO_CONTRIBUINTE", 2);
            escreve("FINALIDADE_DOC", QStringLiteral("20"));
        }
        const QString m = item ? QString::fromLatin1(item->modalidade) : modalidadeAtual;
        if (item) {
            escreve("MODALIDADE_PAGAMENTO", m);
            escreve("DESCRICAO_MODALIDADE", legenda);
            for (const char* c : item->limpa)
                escreve(c, QVariant());
        }
        if (m != u"16") {
            escreve("CODIGO_PARAMETRO_PAG_INSS", QVariant());
            escreve("ID_PARAMETRO_PAGAMENTO_INSS", QVariant());
        }
    }
    return colunas;
}

} // namespace kf::payables
