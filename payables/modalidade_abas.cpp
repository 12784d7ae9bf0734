// Bank-tab layouts per modality; see modalidade_abas.h.
#include "payables/modalidade_abas.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <initializer_list>

namespace kf::payables {

namespace {
// The tables below hold untranslated captions that pass through here when used. FormaLancamento
// compares against the translated text, so table and screen must share this context.
QString tr(const char* texto) { return QCoreApplication::translate("kf::payables::Modalidade", texto); }

// The values are indexes into an AbaDeBanco's subAbas, so reordering them means reordering the
// lists in kAbas as well. Quantas is the count and not a page.
enum class SubAba { Credito, Boleto, Tributo, Veiculo, Contas, Pix, Quantas };
constexpr size_t kSubAbas = size_t(SubAba::Quantas);

// The bank tabs. Banks whose layout goes by the six kinds of sub-tab list
// them in the order of SubAba (empty: the bank has none); the Bradesco PagFor
// and HSBC tabs list their own pages.
const std::vector<AbaDeBanco> kAbas = {
    {1, false, "TabBrasil", "Banco do Brasil", "dbFormaLancamento", "pgFormaLancBB", "BB",
     {"TabCreditoCCBB", "TabDupBancariaBB", "TabTributoBB", "", "", ""}, "TabDupBancariaBB", "edtCodBarBB",
     "rgTipoLayoutBB"},
    {33, false, "TabSantander", "Santander", "dbFormaLancamentoSantander", "pgFormaLancSantander", "Santander",
     {"TabCreditoCCSantander", "TabDupBancariaSantander", "TabTributoSantander", "TabIpvaSantander",
      "TabContasTributosComCodigoBarrasSantander", ""},
     "TabDupBancariaSantander", "edtCodBarSantander", "rgTipoLayoutSantander"},
    {41, false, "tabBanrisul", "Banrisul", "cmbBanrisulModalidade", "", "Banrisul", {}, "", "edtBanrisulCodBarraTT",
     "rgpBanrisulTipoLayout"},
    {237, false, "TabBradesco", "Bradesco", "DBComboBox1", "PageControl2", "",
     {"TabSheet_cc", "TabSheet_doc", "TabSheet_terceiro", "TabSheet_ChequeOp", "TabDDA"}, "TabSheet_terceiro",
     "ed_Codigo_Barra", "rg_Linha_Barra"},
    {237, true, "TabBradescoCNAB240", "Bradesco", "DBCBFormaLancamentoBradesco", "pgFormaLancBradesco", "Bradesco",
     {"TabCreditoCCBradesco", "TabDupBancariaBradesco", "TabTributoBradesco", "TabIpvaBradeco",
      "TabContasTributosComCodigoBarras", "TabPix"},
     "TabDupBancariaBradesco", "edtCodBarBradesco", "rgTipoLayoutBradesco"},
    {341, false, "TabItau", "Itaú", "dbFormaLancamentoItau", "pgFormaLancItau", "Itau",
     {"TabCreditoCCItau", "TabDupBancariaItau", "TabTributoItau", "TabIpvaItau", "", "tbPIX"}, "TabDupBancariaItau",
     "edtCodBarItau", "rgTipoLayoutItau"},
    {356, false, "TabReal", "Banco Real", "dbFormaLancamentoReal", "pgFormaLancReal", "Real",
     {"TabCreditoCCReal", "TabDupBancariaReal", "TabTributoReal", "TabIpvaReal", "", ""}, "TabDupBancariaReal",
     "edtCodBarReal", "rgTipoLayoutReal"},
    {399, false, "TabHSBC", "HSBC", "DBComboBox2", "PageControl3", "HSBC", {"TabSheet1", "TabSheet2"}, "TabSheet2",
     "edtCodBarHSBC", "rgTipoLayoutHSBC"},
    {409, false, "TabUnibanco", "Unibanco", "dbFormaLancamentoUnb", "pgFormaLancUnb", "Unb",
     {"TabCreditoCCUnb", "TabDupBancariaUnb", "TabTributoUnb", "", "", ""}, "TabDupBancariaUnb", "edtCodBarUnb",
     "rgTipoLayoutUnb"},
    {422, false, "tabSafra", "Safra", "cmbSafraModalidade", "", "Safra", {}, "", "edtSafraCodBarraTT",
     "rgpSafraTipoLayout"},
    {637, false, "tabSofisa", "Sofisa", "cmbSofisaModalidade", "", "Sofisa", {}, "", "edtSofisaCodBarraTT",
     "rgpSofisaTipoLayout"},
    {745, false, "TabCitibank", "CitiBank", "dbFormaLancamentoCtb", "pgFormaLancCtb", "Ctb",
     {"TabCreditoCCCtb", "TabDupBancariaCtb", "", "", "", ""}, "TabDupBancariaCtb", "edtCodBarCtb", "rgTipoLayoutCtb"},
    {756, false, "TbSSicoob", "SICOOB", "DBLkC_ModalidadeSicoob", "", "Sicoob", {}, "", "EdtCodBarraSicoob",
     "RdGTipoLayoutSicoob"},
};

// The match is exact. For bank 237 an empty or different layout text therefore selects the PagFor
// tab, list and rules.
bool cnab240(const QString& leiaute) { return leiaute == QLatin1String("CNAB 240"); }

// The working set of one layout computation. Nothing here touches a widget: the methods append
// instructions to saida, and because the lookups search from the end, a later instruction for the
// same control overrides an earlier one. The members are references, so a Contexto must not
// outlive the call that built it.
struct Contexto {
    const AbaDeBanco& abas;
    const SituacaoAbas& sit;
    LeiauteAba& saida;

    const QString& modalidade() const { return sit.modalidade; }
    // Builds a bank's control name from the common stem: "pnlFavorecido" with the suffix "Itau"
    // gives "pnlFavorecidoItau". Controls that do not follow this pattern are named in full where
    // they are used.
    QString nome(const char* base) const { return QString::fromLatin1(base) + QString::fromLatin1(abas.sufixo); }
    void mostra(const QString& c, bool v) { saida.ajustes.push_back({AjusteControle::Tipo::Visivel, c, v}); }
    void mostra(const char* c, bool v) { mostra(QString::fromLatin1(c), v); }
    void habilita(const QString& c, bool v) { saida.ajustes.push_back({AjusteControle::Tipo::Habilitado, c, v}); }
    void habilita(const char* c, bool v) { habilita(QString::fromLatin1(c), v); }
    void somenteLeitura(const char* c, bool v)
    {
        saida.ajustes.push_back({AjusteControle::Tipo::SomenteLeitura, QString::fromLatin1(c), v});
    }
    void legenda(const QString& c, const QString& t) { saida.ajustes.push_back({AjusteControle::Tipo::Legenda, c, t}); }
    void legendaAba(const QString& pagina, const QString& t)
    {
        saida.ajustes.push_back({AjusteControle::Tipo::LegendaAba, pagina, t});
    }
    // The group's name goes in the control field and the button's index in the last one.
    // LeiauteAba::botaoHabilitado has to match both.
    void botao(const QString& g, int b, bool v)
    {
        saida.ajustes.push_back({AjusteControle::Tipo::BotaoHabilitado, g, v, b});
    }
    void indice(const QString& c, int i) { saida.ajustes.push_back({AjusteControle::Tipo::Indice, c, i}); }
    // Column values travel in a list of their own, apart from the control adjustments, since they
    // are meant for the row and not for the screen.
    void coluna(const char* c, QVariant v) { saida.colunas.emplace_back(QString::fromLatin1(c), std::move(v)); }
    // Codes are compared as text, so "01" does not match "1". An empty modality matches only a
    // list that contains "".
    bool e(std::initializer_list<const char*> codigos) const
    {
        return std::any_of(codigos.begin(), codigos.end(),
                           [&](const char* c) { return sit.modalidade == QLatin1String(c); });
    }
    // Gives an empty name both when the bank's list is too short and when its entry is blank, so
    // callers need no bounds check.
    QString pagina(SubAba s) const
    {
        return size_t(s) < abas.subAbas.size() ? QString::fromLatin1(abas.subAbas[size_t(s)]) : QString();
    }
    // Make a sub-tab the active page with its tab, hiding the other sub-tabs' tabs.
    void subAba(SubAba s)
    {
        // For Itaú and Boleto the active page becomes "TabDupBancariaItau", whose tab is shown
        // while "TabCreditoCCItau", "TabTributoItau", "TabIpvaItau" and "tbPIX" are hidden. Blank
        // entries, such as Itaú's Contas, produce no instruction.
        saida.paginaAtiva = pagina(s);
        for (size_t i = 0; i < abas.subAbas.size(); ++i)
            if (*abas.subAbas[i])
                saida.abasPaginas.emplace_back(QString::fromLatin1(abas.subAbas[i]), i == size_t(s));
    }
    // Changes a single tab and leaves the active page alone. Called after subAba, it overrides
    // what that call recorded for the same page.
    void aba(SubAba s, bool v) { saida.abasPaginas.emplace_back(pagina(s), v); }
    void favorecidos(bool nome, bool dados)
    {
        // The parameter nome hides the method of the same name, so the method has to be called
        // through this.
        mostra(this->nome("pnlFavorecido"), nome);
        mostra(this->nome("pnlDadosFavorecido"), dados);
    }
    void contasFornecedor(bool v, bool comLegendas)
    {
        for (const char* c : {"dbAgForn", "dbDigAgForn", "dbCcForn", "dbDigCcForn"})
            habilita(nome(c), v);
        // Callers pass false to leave the labels out, as Banco do Brasil does; Itaú and Bradesco
        // CNAB 240 grey the labels together with the fields.
        if (comLegendas)
            for (const char* c : {"lblAgForn", "lblDigAgForn", "lblContaForn", "lblDigContaForn"})
                habilita(nome(c), v);
    }
    // Service-type buttons of a group enabled exactly for the listed codes.
    struct Botoes {
        std::initializer_list<int> botoes;
        std::initializer_list<const char*> codigos;
    };
    // Writes an instruction for each button in the table, enabled or disabled, so a state left by
    // the previous modality is replaced. A button that appears in no row keeps whatever state it
    // had.
    void botoes(const char* grupo, std::initializer_list<Botoes> tabela)
    {
        for (const auto& b : tabela)
            for (int n : b.botoes)
                botao(QString::fromLatin1(grupo), n, e(b.codigos));
    }
};

// The tax panels shown per tax code, the rest hidden. The Real tab's exercise
// panel and label carry no suffix; Santander and Real quote the format.
void paineisTributo(Contexto& c)
{
    // The bank decides three things here: whether "21" is accepted, whether the format is quoted,
    // and which names carry a suffix.
    const int banco = c.abas.banco;
    const bool brasil = banco == 1;
    const bool aspas = banco == 33 || banco == 356;
    struct Paineis {
        std::initializer_list<const char*> codigos;
        const char* formato;
        bool parcela, receita, outras, ie, divida;
    };
    // One row per group of codes with the same panels. The formats differ by bank only for "18":
    // MMAAAA at Banco do Brasil and DDMMAAAA elsewhere. For "22", "23" and "24" the other-entities
    // panel appears at Banco do Brasil only.
    const Paineis tabela[] = {
        {{"16"}, "DDMMAAAA", false, false, true, false, false},
        {{"17"}, "MMAAAA", false, false, true, false, false},
        {{"18"}, brasil ? "MMAAAA" : "DDMMAAAA", false, true, true, false, false},
        {{"21"}, "MMAAAA", false, false, false, true, false},
        {{"22", "23", "24"}, "MMAAAA", true, false, brasil, true, true},
    };
    // Stays null when no row fits, which hides all the panels below. No code is in two rows, so at
    // most one can match, and "21" counts for bank 1 alone.
    const Paineis* p = nullptr;
    for (const auto& linha : tabela)
        if (c.e(linha.codigos) && (brasil || !c.e({"21"})))
            p = &linha;
    const QString exercicio = banco == 356 ? QStringLiteral("pnlDataExercicio") : c.nome("pnlDataExercicio");
    const QString rotulo = banco == 356 ? QStringLiteral("lblExercicio") : c.nome("lblExercicio");
    c.mostra(exercicio, p != nullptr);
    if (p) {
        // For "16" Santander gets Exercício ("DDMMAAAA"), with the quotes, while Itaú gets
        // Exercício (DDMMAAAA).
        const QString formato = aspas ? u'"' + QString::fromLatin1(p->formato) + u'"' : QString::fromLatin1(p->formato);
        QString texto = tr("Exercício (%1)").arg(formato);
        // The code "21" keeps the instalment number in the same field, so its caption names both
        // parts and the panel pnlParcelaTributo stays hidden.
        if (c.e({"21"}))
            texto = tr("Exercício (MMAAAA) / N° Parcela");
        c.legenda(rotulo, texto);
    }
    // The p && guard turns a missing row into "hide", so panels shown for an earlier code do not
    // linger.
    c.mostra(c.nome("pnlParcelaTributo"), p && p->parcela);
    c.mostra(c.nome("pnlReceitaTributo"), p && p->receita);
    c.mostra(c.nome("pnlValorOutrasEntidades"), p && p->outras);
    c.mostra(c.nome("pnlIeTributo"), p && p->ie);
    c.mostra(c.nome("pnlDividaAtivaTributo"), p && p->divida);
}

// The panels that depend on the code come from paineisTributo. The service-type, FGTS and payee
// panels are hidden for all the tax codes of this bank.
void tributoBrasil(Contexto& c)
{
    c.subAba(SubAba::Tributo);
    paineisTributo(c);
    c.mostra("pnlTipoServicoTributoBB", false);
    c.mostra("pnlFGTSBB", false);
    c.favorecidos(false, false);
}

// The branch chooses the page and its panels, and the tail then settles the shared controls for
// whatever code came in. The tail runs last and so wins: a control named in both places must be
// changed in both.
void ajustaBrasil(Contexto& c)
{
    if (c.e({"01", "03", "05"})) {
        c.subAba(SubAba::Credito);
        c.favorecidos(true, true);
    } else if (c.e({"02"})) {
        // An administrative credit needs no supplier account, so the agency and account fields are
        // disabled. The tail repeats the rule for "02" and "10" and enables the fields for the
        // other codes.
        c.subAba(SubAba::Credito);
        c.contasFornecedor(false, false);
    } else if (c.e({"04"})) {
        c.subAba(SubAba::Credito);
        c.mostra("pnlTipoServPagBB", false);
    } else if (c.e({"10"})) {
        c.subAba(SubAba::Credito);
        c.habilita("dbeCodBancoForn", false);
        c.contasFornecedor(false, false);
    } else if (c.e({"11"})) {
        c.subAba(SubAba::Boleto);
        c.favorecidos(true, false);
        // An FGTS guide is entered on the tax sub-tab beside the bar code.
        c.aba(SubAba::Tributo, c.sit.pagamentoFgts);
        c.mostra("pnlFGTSBB", c.sit.pagamentoFgts);
        // The tax sub-tab may still show panels from a previous tax code. They are hidden here so
        // that a guide sees the FGTS panel without them.
        for (const char* p : {"pnlDataExercicioBB", "pnlParcelaTributoBB", "pnlReceitaTributoBB",
                              "pnlValorOutrasEntidadesBB", "pnlIeTributoBB", "pnlDividaAtivaTributoBB"})
            c.mostra(p, false);
        // An ordinary bill gets the purpose "98"; for an FGTS guide the column is left unwritten
        // and keeps the row's value.
        if (!c.sit.pagamentoFgts)
            c.coluna("FINALIDADE_DOC", QStringLiteral("98"));
        c.saida.montaGrid = true;
    } else if (c.e({"16", "17", "18", "21", "22", "23", "24"})) {
        tributoBrasil(c);
    } else if (c.e({"30", "31"})) {
        c.subAba(SubAba::Boleto);
        c.favorecidos(true, true);
        c.habilita("rgTipoServicoDupBB", false);
        c.saida.montaGrid = true;
    }
    // Tail: every code.
    c.habilita("dbeCodBancoForn", !c.e({"10"}));
    // This is what enables the fields again when the user leaves "02" or "10". A code with no
    // branch above also gets its controls set here.
    c.contasFornecedor(!c.e({"02", "10"}), false);
    c.botao(QStringLiteral("rgTipoServicoBB"), 0, !c.e({"05"}));
    c.habilita("rgTipoServicoDupBB", !c.e({"30", "31"}));
    c.mostra("pnlTipoServPagBB", !c.e({"04"}));
    c.mostra("ckPagFGTSBB", c.e({"11"}));
}

// Itaú and Bradesco CNAB 240 share their tax sub-tab's panels.
void tributoComHonorario(Contexto& c, const char* codigoPagamento)
{
    // Hides the other sub-tabs first, then lets paineisTributo choose the panels by code, and
    // finally sets the panels these two banks add. The name of the payment-code panel is passed in
    // because Itaú's has no suffix.
    c.subAba(SubAba::Tributo);
    paineisTributo(c);
    c.mostra(c.nome("pnlTipoServicoTributo"), true);
    // The fee panel belongs to "22" alone, while the payment-code and reference panels belong to
    // "16". Writing false for the other codes clears them after a change of modality.
    c.mostra(c.nome("pnlHonorario"), c.e({"22"}));
    c.mostra(codigoPagamento, c.e({"16"}));
    c.mostra(c.nome("pnlNumReferencia"), c.e({"16"}));
    c.favorecidos(true, false);
}

void pixItau(Contexto& c, bool porChave)
{
    // subAba is not used here, so no active page is recorded and the credit tab receives no
    // instruction. The Pix tab is shown, and the bill, tax and vehicle tabs are hidden.
    c.aba(SubAba::Pix, true);
    for (SubAba s : {SubAba::Boleto, SubAba::Tributo, SubAba::Veiculo})
        c.aba(s, false);
    // The key fields and the QR code field exclude each other: "45" enables the key type and the
    // key, "47" the QR code. The column lists in kFormasItau clear the side that is disabled.
    c.habilita("cxTipoChave", porChave);
    c.habilita("memoChave", porChave);
    c.habilita("memoQRCode", !porChave);
    c.indice(QStringLiteral("cxDBRG_itau_pix"), 2);
}

// Chooses a sub-tab by code, then runs the tail for all codes. A code without a branch, such as
// "29", changes no page but still gets its service-type buttons set.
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
        // The payer panel is hidden for "13", "19" and "28" and shown for "30" and "31", although
        // both groups use the same sub-tab. Each branch must therefore write it explicitly.
        c.mostra("pnlPagadorItau", false);
        c.saida.montaGrid = true;
    } else if (c.e({"30", "31"})) {
        c.subAba(SubAba::Boleto);
        c.favorecidos(true, true);
        c.mostra("pnlPagadorItau", true);
        c.saida.montaGrid = true;
    } else if (c.e({"16", "17", "18", "22"})) {
        tributoComHonorario(c, "pnlCodigoPagamento");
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
    // For "05" buttons 0, 5, 2 and 8 are enabled and 1, 6, 7, 3 and 4 disabled. For "43" only 2
    // and 8 are enabled. Each button number is in one row only, so the order of the rows does not
    // matter.
    c.botoes("rgTipoServicoItau",
             {{{0, 5}, {"01", "02", "03", "05", "10", "41"}},
              {{1, 6, 7}, {"01", "02", "03", "10", "41"}},
              {{2, 8}, {"01", "02", "03", "10", "41", "05", "06", "07", "13", "30", "31", "43"}},
              {{3}, {"16", "17", "18", "19", "21", "22", "25", "27", "28", "29"}},
              {{4}, {"01", "02", "03", "10", "41", "60"}}});
    // The bill sub-tab has its own group: "13", "30" and "31" enable buttons 0 and 1, "19" and
    // "28" enable button 2, and other codes disable all three.
    c.botoes("rgTipoServicoDupItau", {{{0, 1}, {"13", "30", "31"}}, {{2}, {"19", "28"}}});
}

void pixBradesco(Contexto& c, bool porChave)
{
    // Works like pixItau but also hides the credit and accounts tabs, leaving Pix as the one
    // sub-tab shown. No active page is recorded here either.
    c.aba(SubAba::Pix, true);
    for (SubAba s : {SubAba::Credito, SubAba::Boleto, SubAba::Tributo, SubAba::Veiculo, SubAba::Contas})
        c.aba(s, false);
    // With porChave true, for "45", the key type and key are enabled and the QR code is disabled;
    // "47" reverses this.
    c.habilita("cxDBRG_tipo_chave_pix", porChave);
    c.habilita("DBM_chave_pix", porChave);
    c.habilita("DBM_pix_qrcode", !porChave);
    c.indice(QStringLiteral("cxDBRG_tipo_do_pagamento"), 0);
}

// Follows the same plan as ajustaItau with this bank's own code groups: "11" has a page of its
// own, and "19" shares the bill page with "30" and "31".
void ajustaBradesco240(Contexto& c)
{
    if (c.e({"01", "03", "41", "43"})) {
        c.subAba(SubAba::Credito);
        c.favorecidos(true, true);
    } else if (c.e({"02", "10"})) {
        c.subAba(SubAba::Credito);
        c.contasFornecedor(false, true);
    } else if (c.e({"04", "05"})) {
        c.subAba(SubAba::Credito);
    } else if (c.e({"11"})) {
        // Bills and taxes with a bar code go to the Contas page here, not to Boleto as at Banco do
        // Brasil. The tax layout "B" is set in this branch alone for this bank.
        c.subAba(SubAba::Contas);
        c.favorecidos(true, true);
        c.saida.leiauteTributo = QStringLiteral("B");
    } else if (c.e({"16", "17", "18", "22"})) {
        tributoComHonorario(c, "pnlCodigoPagamentoBradesco");
    } else if (c.e({"19", "30", "31"})) {
        c.subAba(SubAba::Boleto);
        c.favorecidos(true, true);
        c.saida.montaGrid = true;
    } else if (c.e({"25", "27"})) {
        c.subAba(SubAba::Veiculo);
        c.favorecidos(true, false);
    } else if (c.e({"45"})) {
        pixBradesco(c, true);
    } else if (c.e({"47"})) {
        pixBradesco(c, false);
    }
    // Tail: every code.
    c.contasFornecedor(!c.e({"02", "10"}), true);
    // Buttons 2 and 8 have separate rows because "06" enables 8 but not 2. For "04" button 4 is
    // the only one enabled.
    c.botoes("rgTipoServicoBradesco",
             {{{0, 5}, {"01", "02", "03", "05", "10", "41"}},
              {{1, 6, 7}, {"01", "02", "03", "10", "41"}},
              {{2}, {"01", "02", "03", "10", "41", "05", "30", "31", "43"}},
              {{3}, {"16", "17", "18", "19", "21", "22", "25", "27"}},
              {{4}, {"01", "02", "03", "04", "10", "41"}},
              {{8}, {"01", "02", "03", "10", "41", "05", "30", "31", "43", "06"}}});
    // Button 0 accepts "30" and "31", while button 1 also accepts "13", so they cannot share a row
    // as they do for Itaú.
    c.botoes("rgTipoServicoDupBradesco", {{{0}, {"30", "31"}}, {{1}, {"13", "30", "31"}}, {{2}, {"19", "28"}}});
}

// The caption of Santander's sub-tab: the entry form's text.
void legendaSantander(Contexto& c, SubAba s)
{
    QString texto = c.sit.descricao;
    // The tax and vehicle sub-tabs get a prefix saying that there is no bar code; the others show
    // the description alone. A DARF described as "Tributo - DARF Normal" reads "Tributos e
    // Impostos SEM código de barras - Tributo - DARF Normal".
    if (s == SubAba::Tributo || s == SubAba::Veiculo)
        texto = tr("Tributos e Impostos SEM código de barras - ") + texto;
    c.legendaAba(c.pagina(s), texto);
}

// Two flags separate the credit codes. contaECamara shows the account-type and clearing panels and
// is true for "03" alone; fgts hides the FGTS panel.
void creditoSantander(Contexto& c, bool contaECamara, bool fgts)
{
    c.subAba(SubAba::Credito);
    legendaSantander(c, SubAba::Credito);
    c.favorecidos(true, true);
    // With fgts false, for "20" and "35", nothing is recorded for the panel, so it keeps its
    // present state rather than being shown.
    if (fgts)
        c.mostra("pnlFGTSSantander", false);
    c.mostra("pnlTipoContaSantander", contaECamara);
    c.mostra("pnlCamaraCompensacaoSantander", contaECamara);
    c.mostra("pnlTipoServicoSantander", true);
}

// Serves Santander and Real, whose tax pages show no payee. The reference controls are passed by
// name because Real's carry no suffix.
void tributoSemFavorecido(Contexto& c, const char* servico, const char* rotuloReferencia, const char* referencia)
{
    c.subAba(SubAba::Tributo);
    paineisTributo(c);
    c.mostra(servico, true);
    // The reference is enabled for "16" and disabled for "17". For "18", "22", "23" and "24" no
    // instruction is written, so the two controls keep their state.
    if (c.e({"16", "17"})) {
        c.habilita(rotuloReferencia, c.e({"16"}));
        c.habilita(referencia, c.e({"16"}));
    }
    c.favorecidos(false, false);
}

// The branches also caption the active page from the situation's description, through
// legendaSantander. The tail then rules on the supplier's bank and the notes panel for all codes.
void ajustaSantander(Contexto& c)
{
    if (c.e({"01", "05", "10"})) {
        creditoSantander(c, false, true);
    } else if (c.e({"03"})) {
        creditoSantander(c, true, true);
    } else if (c.e({"20", "35"})) {
        creditoSantander(c, false, false);
    } else if (c.e({"11"})) {
        c.subAba(SubAba::Contas);
        legendaSantander(c, SubAba::Contas);
        c.favorecidos(true, true);
        // This branch sets three things beyond the page: tax layout "B", purpose "98" on the row,
        // and the grid flag. Unlike Banco do Brasil and Real, it does not look at pagamentoFgts.
        c.saida.leiauteTributo = QStringLiteral("B");
        c.coluna("FINALIDADE_DOC", QStringLiteral("98"));
        c.saida.montaGrid = true;
    } else if (c.e({"16", "17", "18", "22", "23", "24"})) {
        tributoSemFavorecido(c, "pnlTipoServicoTributoSantander", "lblReferenciaTributoSantander",
                             "dbeReferenciaTributoSantander");
        legendaSantander(c, SubAba::Tributo);
    } else if (c.e({"25", "26", "27"})) {
        c.subAba(SubAba::Veiculo);
        legendaSantander(c, SubAba::Veiculo);
        c.favorecidos(false, false);
    } else if (c.e({"30", "31"})) {
        c.subAba(SubAba::Boleto);
        legendaSantander(c, SubAba::Boleto);
        c.favorecidos(true, true);
        c.saida.montaGrid = true;
    }
    // Tail: every code.
    const bool banco = !c.e({"01"}) && !c.sit.temFavorecido;
    // The supplier's bank can be typed or searched only if the modality is not "01" and no payee
    // has been chosen. With a payee on the title, both controls are disabled even for "03".
    c.habilita("dbeCodBancoFornSantander", banco);
    c.habilita("psqBancoSantander1", banco);
    // "35" is laid out like "20" above but is not in this list, so its notes panel stays hidden.
    c.mostra("pnlObservacao", c.e({"01", "03", "05", "10", "20"}));
}

// Several of this bank's controls have no suffix, so they are named in full instead of going
// through nome. As with the other banks, the tail has the last word on the controls it shares with
// the branches.
void ajustaReal(Contexto& c)
{
    if (c.e({"01"})) {
        c.subAba(SubAba::Credito);
        c.favorecidos(true, true);
        c.mostra("pnlDataExercicio", false);
        c.mostra("pnlFGTSReal", false);
        // For "01" the supplier's bank is fixed, and escolheReal writes 356 into the row. The
        // field and its search button are disabled to match.
        c.habilita("dbeCodBancoFornReal", false);
        c.habilita("psqBancoReal1", false);
    } else if (c.e({"02", "10"})) {
        c.subAba(SubAba::Credito);
        // Only the account and its digit are disabled for "02" and "10"; the agency fields stay as
        // they are, unlike at Banco do Brasil.
        c.habilita("dbCcFornReal", false);
        c.habilita("dbDigCcFornReal", false);
    } else if (c.e({"03", "20", "41", "43"})) {
        c.subAba(SubAba::Credito);
    } else if (c.e({"11"})) {
        c.subAba(SubAba::Boleto);
        c.favorecidos(true, false);
        // The tax tab comes back beside the bill page for an FGTS guide. Without a guide this
        // repeats the hiding already done by subAba.
        c.aba(SubAba::Tributo, c.sit.pagamentoFgts);
        c.mostra("pnlFGTSReal", c.sit.pagamentoFgts);
        for (const char* p : {"pnlDataExercicio", "pnlParcelaTributoReal", "pnlReceitaTributoReal",
                              "pnlValorOutrasEntidadesReal", "pnlIeTributoReal", "pnlDividaAtivaTributoReal"})
            c.mostra(p, false);
        if (!c.sit.pagamentoFgts)
            c.coluna("FINALIDADE_DOC", QStringLiteral("98"));
        c.saida.montaGrid = true;
    } else if (c.e({"16", "17", "18", "22", "23", "24"})) {
        tributoSemFavorecido(c, "pnlTipoServicoTributoReal", "lblReferenciaTributo", "dbeReferenciaTributo");
    } else if (c.e({"19"})) {
        // "19" uses the tax page, but paineisTributo is not called: the panels are hidden one by
        // one and the service type is shown. The payee panels receive no instruction.
        c.subAba(SubAba::Tributo);
        for (const char* p : {"pnlDataExercicio", "pnlParcelaTributoReal", "pnlReceitaTributoReal",
                              "pnlValorOutrasEntidadesReal", "pnlIeTributoReal", "pnlDividaAtivaTributoReal"})
            c.mostra(p, false);
        c.mostra("pnlTipoServicoTributoReal", true);
    } else if (c.e({"25", "26", "27"})) {
        c.subAba(SubAba::Veiculo);
        c.favorecidos(false, false);
    } else if (c.e({"30", "31"})) {
        c.subAba(SubAba::Boleto);
        c.favorecidos(true, true);
        c.habilita("rgTipoServicoDupReal", false);
        c.saida.montaGrid = true;
    }
    // Tail: every code ("27" hides the IPVA instalment panel here).
    c.mostra("pnlParcelaIpvaReal", !c.e({"27"}));
    // Codes outside the tested lists get true, which undoes the restrictions of the previous
    // modality. For "10" the supplier's bank is enabled while the account and its digit stay
    // disabled.
    c.habilita("dbeCodBancoFornReal", !c.e({"01"}));
    c.habilita("psqBancoReal1", !c.e({"01"}));
    c.habilita("dbCcFornReal", !c.e({"02", "10"}));
    c.habilita("dbDigCcFornReal", !c.e({"02", "10"}));
    c.habilita("rgTipoServicoDupReal", !c.e({"30", "31"}));
    c.mostra("ckPagFGTSReal", c.e({"11"}));
}

// Stands in for paineisTributo at this bank, whose tax codes are "05", "06" and "07" and whose
// dates begin with the year. The flags cover what varies among the three; the other panels are the
// same for all.
void tributoUnibanco(Contexto& c, bool receita, bool referencia, bool documento, const char* formato)
{
    c.subAba(SubAba::Tributo);
    c.favorecidos(true, false);
    c.mostra("pnlDataExercicioUnb", true);
    c.mostra("pnlReceitaTributoUnb", receita);
    c.mostra("pnlValorOutrasEntidadesUnb", true);
    c.mostra("pnlTipoServicoTributoUnb", true);
    // These panels have no use for the three tax codes, and they are hidden explicitly in case
    // they were visible before.
    for (const char* p : {"pnlFGTSUnb", "pnlParcelaTributoUnb", "pnlIeTributoUnb", "pnlDividaAtivaTributoUnb"})
        c.mostra(p, false);
    c.mostra("pnlTipoDocumentoTribUnb", documento);
    c.legenda(QStringLiteral("lblExercicioUnb"), tr("Exercício (%1)").arg(QString::fromLatin1(formato)));
    // The reference is disabled for "05" and enabled for "06" and "07". Label and field are
    // switched together.
    c.habilita("lblReferenciaTributoUnb", referencia);
    c.habilita("dbeReferenciaTributoUnb", referencia);
}

// The codes do not mean what they do at the other banks: here "05", "06" and "07" are taxes, and
// "01" is a transfer to another bank.
void ajustaUnibanco(Contexto& c)
{
    if (c.e({"01", "02", "03", "04"})) {
        c.subAba(SubAba::Credito);
        c.favorecidos(true, true);
    } else if (c.e({"05"})) {
        tributoUnibanco(c, true, false, false, "AAAAMMDD");
    } else if (c.e({"06"})) {
        tributoUnibanco(c, false, true, false, "AAAAMMDD");
    } else if (c.e({"07"})) {
        tributoUnibanco(c, false, true, true, "AAAAMM");
    } else if (c.e({"30", "31"})) {
        c.subAba(SubAba::Boleto);
        c.favorecidos(true, true);
        c.saida.montaGrid = true;
    }
    // Tail: every code (an empty modality counts as "04" for buttons 4 and 5).
    c.mostra("pnlReceitaTributoUnb", c.e({"05"}));
    // The GPS payment-code search shows for "07" alone. Writing it for all codes hides it again
    // once the user picks something else.
    c.mostra("psqCodPagGPSUnb", c.e({"07"}));
    c.botao(QStringLiteral("rgCamaraCompensacaoUnb"), 2, c.e({"01"}));
    // Buttons 0 to 3 go with "01" and "02". For "03" none of the six buttons is enabled, since 4
    // and 5 accept only "04" or an empty modality.
    for (int b : {0, 1, 2, 3})
        c.botao(QStringLiteral("rgTipoServicoUnb"), b, c.e({"01", "02"}));
    for (int b : {4, 5})
        c.botao(QStringLiteral("rgTipoServicoUnb"), b, c.e({"04", ""}));
}

// This bank's codes have three digits, so a two-digit code such as "01" matches no branch and only
// hides the branch panel. No tax page is handled here.
void ajustaCitibank(Contexto& c)
{
    if (c.e({"071", "072", "073", "083"})) {
        c.subAba(SubAba::Credito);
        c.favorecidos(true, true);
    } else if (c.e({"081"})) {
        c.subAba(SubAba::Boleto);
        c.favorecidos(true, true);
        c.saida.montaGrid = true;
    }
    // Only the administrative cheque, "073", uses the branch. The list kFormasCitibank clears
    // CODIGO_FILIAL for the other four items, so a hidden panel leaves no old value in the row.
    c.mostra("pnlFilialCCCtb", c.e({"073"}));
}

// One row of the Bradesco PagFor table: the page and its caption.
struct PaginaPagFor {
    const char* codigo;
    const char* pagina;
    // An empty text means that the page keeps the caption it already has.
    const char* legenda;
};
// Read by both ajustaPagFor and TabelaPagFor, so a change here affects both. Several codes share a
// page, and the caption is what distinguishes them: "03", "07" and "08" all open "TabSheet_doc".
constexpr PaginaPagFor kPaginasPagFor[] = {
    {"01", "TabSheet_cc", "Crédito em Conta Corrente"},
    {"02", "TabSheet_ChequeOp", ""},
    {"03", "TabSheet_doc", "DOC - Documento de Ordem de Crédito"},
    {"05", "TabSheet_cc", "Crédito em Conta Corrente Real Time"},
    {"07", "TabSheet_doc", "TED CIP"},
    {"08", "TabSheet_doc", "TED STR"},
    {"30", "TabDDA", "Rastreamento de Titulos (DDA)"},
    {"31", "TabSheet_terceiro", ""},
};

// Returns null for a code outside the table, such as "04", and both callers then leave the layout
// untouched.
const PaginaPagFor* paginaPagFor(const QString& modalidade)
{
    for (const auto& p : kPaginasPagFor)
        if (modalidade == QLatin1String(p.codigo))
            return &p;
    return nullptr;
}

// The page alone keeps its tab and becomes active, with its caption.
void paginaUnica(Contexto& c, const char* pagina, const char* legenda)
{
    // Unlike subAba, this takes the page by name, because the PagFor and HSBC lists do not follow
    // the order of SubAba.
    c.saida.paginaAtiva = QString::fromLatin1(pagina);
    // qstrcmp compares the text and not the pointers, as the page name comes from another table
    // than the tab list.
    for (const char* p : c.abas.subAbas)
        c.saida.abasPaginas.emplace_back(QString::fromLatin1(p), qstrcmp(p, pagina) == 0);
    if (*legenda)
        c.legendaAba(QString::fromLatin1(pagina), tr(legenda));
}

void panel14(Contexto& c)
{
    // A supplier bank of 0 counts as not filled in and hides the panel, as does 237. A supplier at
    // bank 341, for example, shows it.
    c.mostra("Panel14", c.sit.bancoFornecedor != 0 && c.sit.bancoFornecedor != 237);
}

// What the layout applies of the PagFor table: the pages only.
void ajustaPagFor(Contexto& c)
{
    // A code outside the table writes nothing, so the screen stays as the previous modality left
    // it.
    const PaginaPagFor* p = paginaPagFor(c.modalidade());
    if (!p)
        return;
    // "31" bypasses paginaUnica: no active page is set, and the loop covers the first four pages
    // only, so "TabDDA" gets no instruction.
    if (c.e({"31"})) {
        c.saida.controlePaginasVisivel = true;
        for (size_t i = 0; i < 4; ++i)
            c.saida.abasPaginas.emplace_back(QString::fromLatin1(c.abas.subAbas[i]),
                                             qstrcmp(c.abas.subAbas[i], "TabSheet_terceiro") == 0);
        return;
    }
    // For "01" the visibility of the page control is not requested here, whereas TabelaPagFor
    // requests it for every code in the table.
    if (!c.e({"01"}))
        c.saida.controlePaginasVisivel = true;
    paginaUnica(c, p->pagina, p->legenda);
    // The default is written on new rows only, so reopening an existing row does not replace the
    // value stored in it. The same holds for "07" below.
    if (c.e({"01"}) && c.sit.linhaNova)
        c.coluna("TIPO_DOCUMENTO", QStringLiteral("05"));
    if (c.e({"07"}) && c.sit.linhaNova)
        c.coluna("CAMPO_LIVRE", QStringLiteral("C"));
    if (c.e({"30"}))
        panel14(c);
}

// Links a bank to the function that lays out its tab. The cnab240 flag matters for bank 237 alone,
// which has two tabs; tabela ignores it for the others.
struct TabelaBanco {
    int banco;
    bool cnab240;
    void (*ajusta)(Contexto&);
};
// Banks 41, 399, 422, 637 and 756 have a tab in kAbas but no function here, so
// AjustaAbasModalidade returns an empty layout for them. HSBC has its own table in TabelaHsbc.
const TabelaBanco kTabelas[] = {
    {1, false, ajustaBrasil},      {33, false, ajustaSantander}, {237, false, ajustaPagFor},
    {237, true, ajustaBradesco240}, {341, false, ajustaItau},     {356, false, ajustaReal},
    {409, false, ajustaUnibanco},  {745, false, ajustaCitibank},
};

// The layout is compared only for bank 237. Asking for bank 341 with cnab true still finds its
// row, although that row says false.
const TabelaBanco* tabela(int banco, bool cnab)
{
    for (const auto& t : kTabelas)
        if (t.banco == banco && (banco != 237 || t.cnab240 == cnab))
            return &t;
    return nullptr;
}

// Searches from the end because the adjust functions override by appending. For Banco do Brasil
// with "01", no branch touches pnlTipoServPagBB, and the tail's entry is the one found. The
// pointer is into the vector and is good only until the vector changes.
template <class Pred>
const AjusteControle* ultimo(const std::vector<AjusteControle>& ajustes, Pred pred)
{
    const auto it = std::find_if(ajustes.rbegin(), ajustes.rend(), pred);
    return it == ajustes.rend() ? nullptr : &*it;
}

} // namespace

// seNada is returned when the layout says nothing about the control, so the caller decides what
// "no instruction" means. The last instruction counts, not the first.
bool LeiauteAba::visivel(const QString& c, bool seNada) const
{
    const auto* a = ultimo(ajustes, [&](const AjusteControle& x) {
        return x.tipo == AjusteControle::Tipo::Visivel && x.controle == c;
    });
    return a ? a->valor.toBool() : seNada;
}

// Looks only at enabling instructions; one that hides the same control has no influence here.
bool LeiauteAba::habilitado(const QString& c, bool seNada) const
{
    const auto* a = ultimo(ajustes, [&](const AjusteControle& x) {
        return x.tipo == AjusteControle::Tipo::Habilitado && x.controle == c;
    });
    return a ? a->valor.toBool() : seNada;
}

// Has three outcomes: enabled, disabled, or no value when the button was not mentioned and should
// keep its state.
std::optional<bool> LeiauteAba::botaoHabilitado(const QString& grupo, int botao) const
{
    const auto* a = ultimo(ajustes, [&](const AjusteControle& x) {
        return x.tipo == AjusteControle::Tipo::BotaoHabilitado && x.controle == grupo && x.botao == botao;
    });
    return a ? std::optional<bool>(a->valor.toBool()) : std::nullopt;
}

// An empty result can mean either no instruction or an empty caption; the two are not told apart.
QString LeiauteAba::legenda(const QString& c) const
{
    const auto* a = ultimo(ajustes, [&](const AjusteControle& x) {
        return x.tipo == AjusteControle::Tipo::Legenda && x.controle == c;
    });
    return a ? a->valor.toString() : QString();
}

// The last entry for the page counts, which is how a tab hidden by subAba and then shown by aba
// reads as visible.
std::optional<bool> LeiauteAba::abaVisivel(const QString& pagina) const
{
    const auto it = std::find_if(abasPaginas.rbegin(), abasPaginas.rend(),
                                 [&](const auto& p) { return p.first == pagina; });
    return it == abasPaginas.rend() ? std::nullopt : std::optional<bool>(it->second);
}

// The outer optional tells "not written" from "written as null", since a QVariant may itself be
// null.
std::optional<QVariant> LeiauteAba::coluna(const QString& nome) const
{
    const auto it =
        std::find_if(colunas.rbegin(), colunas.rend(), [&](const auto& p) { return p.first == nome; });
    return it == colunas.rend() ? std::nullopt : std::optional<QVariant>(it->second);
}

// Both layouts are tried so that bank 237 answers yes whichever one it uses. A bank may have a tab
// and still give false here, as 399 does.
bool TemTabelaDeAbas(int banco) { return tabela(banco, false) || tabela(banco, true); }

const std::vector<AbaDeBanco>& AbasDeBanco() { return kAbas; }

// Bank 237 has two rows, and the layout text picks one: "CNAB 240" gives "TabBradescoCNAB240" and
// any other text gives "TabBradesco". Other banks match on the number alone. Null means the bank
// has no tab.
const AbaDeBanco* AbaDoBanco(int banco, const QString& leiautePagfor)
{
    for (const auto& a : kAbas)
        if (a.banco == banco && (banco != 237 || a.cnab240 == cnab240(leiautePagfor)))
            return &a;
    return nullptr;
}

// Needs both a tab description and an adjust function; if either is missing, the result is empty,
// meaning that nothing is to be changed. The function writes into saida through the Contexto,
// which is why the value is returned only after the call.
LeiauteAba AjustaAbasModalidade(const SituacaoAbas& situacao)
{
    LeiauteAba saida;
    const bool cnab = cnab240(situacao.leiautePagfor);
    const TabelaBanco* t = tabela(situacao.banco, cnab);
    const AbaDeBanco* a = AbaDoBanco(situacao.banco, situacao.leiautePagfor);
    if (t && a) {
        Contexto c{*a, situacao, saida};
        t->ajusta(c);
    }
    return saida;
}

// A shortcut for callers that know only these three values. The remaining fields of the situation
// keep their defaults.
LeiauteAba AjustaAbasModalidade(int banco, const QString& modalidade, bool pagamentoFgts)
{
    SituacaoAbas s;
    s.banco = banco;
    s.modalidade = modalidade;
    s.pagamentoFgts = pagamentoFgts;
    return AjustaAbasModalidade(s);
}

// Gives more than ajustaPagFor: besides the page and caption it sets the labels, radio groups and
// read-only state that go with the code. It writes no column values.
LeiauteAba TabelaPagFor(const SituacaoAbas& situacao)
{
    LeiauteAba saida;
    // An empty layout text selects the PagFor row of bank 237. That row is in kAbas, so the
    // pointer is not null and can be used without a test.
    const AbaDeBanco* a = AbaDoBanco(237, QString());
    const PaginaPagFor* p = paginaPagFor(situacao.modalidade);
    if (!p)
        return saida;
    Contexto c{*a, situacao, saida};
    saida.controlePaginasVisivel = true;
    paginaUnica(c, p->pagina, p->legenda);
    const bool doc = c.e({"03", "07", "08"});
    // "01" shows these two controls and "05" hides them; for the other codes they get no
    // instruction.
    if (c.e({"01"})) {
        c.mostra("Label45", true);
        c.mostra("AdrockRadioGroup5", true);
    } else if (c.e({"05"})) {
        c.mostra("Label45", false);
        c.mostra("AdrockRadioGroup5", false);
    }
    // "01" and "05" share a page, so the date controls that only "05" uses must be hidden
    // explicitly for "01".
    if (c.e({"01", "05"})) {
        c.mostra("Label3", c.e({"05"}));
        c.mostra("AdrockDBDateTimeEdit1", c.e({"05"}));
    }
    if (doc) {
        for (const char* g : {"AdrockRadioGroup2", "AdrockRadioGroup3", "AdrockRadioGroup4"})
            c.habilita(g, true);
        // The three codes share the DOC page. The second date and its label are hidden for "03"
        // and shown for "07" and "08".
        c.mostra("Label2", !c.e({"03"}));
        c.mostra("AdrockDBDateTimeEdit4", !c.e({"03"}));
    }
    // For "30" the field's read-only state is left alone. Of the other codes, "02", "07" and "31"
    // lock it, and "01", "03", "05" and "08" make it writable.
    if (!c.e({"30"}))
        c.somenteLeitura("DBEdit1", c.e({"02", "07", "31"}));
    if (c.e({"30"}))
        panel14(c);
    return saida;
}

// The HSBC counterpart of TabelaPagFor. It depends on the modality alone, and an unknown code
// gives an empty layout.
LeiauteAba TabelaHsbc(const QString& modalidade)
{
    struct Linha {
        const char* codigo;
        const char* pagina;
        const char* legenda;
        bool finalidade, agencia, conta, inss;  // writable purpose, agency, account; INSS controls shown
    };
    static const Linha linhas[] = {
        {"01", "TabSheet1", "Crédito em Conta Corrente", true, true, true, false},
        {"02", "TabSheet1", "Crédito Administrativo", true, true, false, false},
        {"03", "TabSheet1", "DOC - Documento de Ordem de Crédito", true, true, true, false},
        {"05", "TabSheet1", "Crédito em Conta Poupança", true, false, true, false},
        {"07", "TabSheet1", "Emissão de Cheque Salário", true, false, false, false},
        {"34", "TabSheet1", "Arrecadação de Tributos Federeais", false, false, false, true},
        {"30", "TabSheet2", "Liquidação de Títulos em Carteira de Cobrança no HSBC", false, false, false, false},
        {"31", "TabSheet2", "Liquidação de Títulos em Carteira em outros Bancos", false, false, false, false},
    };
    LeiauteAba saida;
    // Contexto holds a reference to this situation, so it has to be a named local that lives as
    // long as c.
    SituacaoAbas s;
    s.banco = 399;
    s.modalidade = modalidade;
    const AbaDeBanco* a = AbaDoBanco(399, QString());
    Contexto c{*a, s, saida};
    for (const auto& l : linhas) {
        if (modalidade != QLatin1String(l.codigo))
            continue;
        saida.controlePaginasVisivel = true;
        paginaUnica(c, l.pagina, l.legenda);
        // The two collection codes, "30" and "31", use the second page, which has none of the
        // fields set below. Their flags in the table are therefore never read.
        if (qstrcmp(l.pagina, "TabSheet1") != 0)
            break;
        // The table says what is writable and the instruction says what is read-only, hence the
        // negation. For "02" the agency fields are writable, and "DBEdit8" and "DBEdit10", the
        // account, are read-only.
        c.somenteLeitura("AdrockDBRadioGroup12", !l.finalidade);
        for (const char* e : {"DBEdit7", "DBEdit9"})
            c.somenteLeitura(e, !l.agencia);
        for (const char* e : {"DBEdit8", "DBEdit10"})
            c.somenteLeitura(e, !l.conta);
        // "07" and "34" do not touch this field, so it keeps the state it had.
        if (c.e({"01", "02", "03", "05"}))
            c.somenteLeitura("DBEdit3", false);
        for (const char* e : {"Label17", "DBEdit11", "DBText4", "SpeedButton9"})
            c.mostra(e, l.inss);
    }
    return saida;
}

namespace {
// Column lists for the clears in the tables below. The macros expand to bare comma-separated
// strings so that they can stand inside a braced list beside other names, as the Pix items do.
#define KF_CONTA_FORNECEDOR                                                                                    \
    "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"
// Six columns in all: the two for the bank, then the four of KF_CONTA_FORNECEDOR, which must be
// defined before this macro is used.
#define KF_BANCO_FORNECEDOR "CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", KF_CONTA_FORNECEDOR

// Each item holds the caption, the code and the columns to set to null when it is chosen. "02"
// drops the account but keeps the agency, while "10" drops the bank too. These mostly follow the
// fields that ajustaBrasil disables.
const std::vector<ItemFormaLancamento> kFormasBrasil = {
    {"Crédito em Conta Corrente", "01", {}},
    {"Crédito Administrativo", "02", {"CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"}},
    {"DOC/TED - Documento de Crédito", "03", {}},
    {"Cartão Salário", "04", {}},
    {"Crédito em Conta Poupança", "05", {}},
    {"OP à disposição", "10", {KF_BANCO_FORNECEDOR}},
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
// The two Pix items mirror pixItau: "45" works by key and so clears the QR code, and "47" works by
// QR code and so clears the key and its type. Both drop the supplier's bank and account.
const std::vector<ItemFormaLancamento> kFormasItau = {
    {"CRÉDITO EM CONTA CORRENTE NO ITAÚ", "01", {}},
    {"CHEQUE PAGAMENTO/ADMINISTRATIVO", "02", {KF_CONTA_FORNECEDOR}},
    {"DOC C - OUTRA TITULARIDADE", "03", {}},
    {"CRÉDITO EM CONTA POUPANÇA NO ITAÚ", "05", {}},
    {"CRÉDITO EM CONTA CORRENTE DE MESMA TITULARIDADE", "06", {}},
    {"DOC D - MESMA TITULARIDADE", "07", {}},
    {"ORDEM DE PAGAMENTO À DISPOSIÇÃO", "10", {KF_CONTA_FORNECEDOR}},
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
    {"PIX TRANSFERÊNCIA", "45", {KF_BANCO_FORNECEDOR, "PIX_QRCODE"}},
    {"PIX QR-CODE", "47", {KF_BANCO_FORNECEDOR, "TIPO_CHAVE", "CHAVE_PIX"}},
};
// Sorted alphabetically, as the list shows them.
const std::vector<ItemFormaLancamento> kFormasBradesco240 = {
    {"Cadastro de Favorecidos", "99", {}},
    {"Cartão Salário", "04", {}},
    {"Cheque Pagamento/Administrativo", "02", {KF_CONTA_FORNECEDOR}},
    {"Crédito em Conta Corrente", "01", {}},
    {"Crédito em Conta Poupança", "05", {}},
    {"Débito em Conta Corrente", "50", {}},
    {"Depósito Judicial em Conta Corrente", "71", {}},
    {"Depósito Judicial em Poupança", "72", {}},
    {"DOC/TED", "03", {}},
    {"Extrato de Conta Corrente", "40", {}},
    {"Extrato de Conta Investimento", "73", {}},
    {"Extrato para Gestão de Caixa", "70", {}},
    {"Liquidação de Títulos do Próprio Banco", "30", {}},
    {"OP à Disposição", "10", {}},
    {"Pagamento com Autenticação", "20", {}},
    {"Pagamento de Contas e Tributos com Código de Barras", "11", {}},
    {"Pagamento de Títulos de Outros Bancos", "31", {}},
    {"Pix QR-CODE", "47", {KF_BANCO_FORNECEDOR, "TIPO_CHAVE", "CHAVE_PIX"}},
    {"Pix Transferência", "45", {KF_BANCO_FORNECEDOR, "PIX_QRCODE"}},
    {"TED - Mesma Titularidade", "43", {}},
    {"TED - Outra Titularidade", "41", {}},
    {"TED para Conta Investimento", "44", {}},
    {"Tributo - DARF Normal", "16", {}},
    {"Tributo - DARF Simples", "18", {}},
    {"Tributo - DARJ", "21", {}},
    {"Tributo - DPVAT", "27", {}},
    {"Tributo - GARE-SP DR", "23", {}},
    {"Tributo - GARE-SP ICMS", "22", {}},
    {"Tributo - GARE-SP ITCMD", "24", {}},
    {"Tributo - GPS (Guia da Previdência Social)", "17", {}},
    {"Tributo - IPTU", "19", {}},
    {"Tributo - IPVA", "25", {}},
    {"Tributo - Licenciamento", "26", {}},
};
// No item clears a column. "31" is listed before "30", so the position in the list says nothing
// about the code.
const std::vector<ItemFormaLancamento> kFormasPagFor = {
    {"Crédito Conta Corrente", "01", {}},
    {"Cheque OP - Ordem Pagamento", "02", {}},
    {"DOC - Documento Ordem de Crédito", "03", {}},
    {"Crédito Conta Corrente Real Time", "05", {}},
    {"TED CIP", "07", {}},
    {"TED STR", "08", {}},
    {"Título de Terceiro (Boleto Bancário)", "31", {}},
    {"Rastreamento de Titulo (DDA)", "30", {}},
};
// The last item is blank, which lets the user leave the modality unset. EscolheFormaLancamento
// recognizes it by its empty code.
const std::vector<ItemFormaLancamento> kFormasHsbc = {
    {"Crédito Conta Corrente", "01", {}},
    {"Crédito Administrativo", "02", {}},
    {"DOC - Documento de Crédito", "03", {}},
    {"Crédito em Conta Poupança", "05", {}},
    {"Emissão de Cheque Salário", "07", {}},
    {"Arrecadação de Tributos Federais", "34", {}},
    {"Liquidação de Títulos em Carteira de Cobrança no HSBC", "30", {}},
    {"Liquidação de Títulos em Carteira em outros Bancos", "31", {}},
    {"", "", {}},
};
// "02" and "10" clear the account and its digit, the same two fields that ajustaReal disables for
// them.
const std::vector<ItemFormaLancamento> kFormasReal = {
    {"Crédito em Conta Corrente", "01", {}},
    {"Cheque Pagamento / Administrativo", "02", {"CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"}},
    {"DOC / TED", "03", {}},
    {"Recibo (OP à Disposição)", "10", {"CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"}},
    {"Pagamento de Contas e Tributos com Código de Barras", "11", {}},
    {"Tributo - DARF Normal", "16", {}},
    {"Tributo - GPS (Guia da Previdência Social)", "17", {}},
    {"Tributo - DARF Simples", "18", {}},
    {"Pagamento com Autenticação", "20", {}},
    {"Tributo - GARE SP ICMS", "22", {}},
    {"Tributo - GARE SP DR", "23", {}},
    {"Tributo - GARE SP ITCMD", "24", {}},
    {"Tributo - IPVA SP", "25", {}},
    {"Tributo - Licenciamento SP", "26", {}},
    {"Tributo - DPVAT SP", "27", {}},
    {"Liquidação de Títulos do Próprio Banco", "30", {}},
    {"Pagamento de Títulos de Outros Bancos", "31", {}},
    {"TED - Outra Titularidade", "41", {}},
    {"TED - Mesma Titularidade", "43", {}},
};
// "03" clears the purpose, and escolheUnibanco sets no new one for it, so the column ends up null.
const std::vector<ItemFormaLancamento> kFormasUnibanco = {
    {"Crédito em Conta Corrente de Outros Bancos (DOC / TED)", "01", {}},
    {"Crédito em Conta Corrente do Unibanco", "02", {}},
    {"OCT (Ordem de Créd. por Teleprocessamento)/Cobrança Especial", "03", {"FINALIDADE_DOC"}},
    {"Ordem Pagamento/Cheque Administrativo", "04", {}},
    {"Liquidação de Títulos do Próprio Banco", "30", {}},
    {"Pagamento de Títulos de Outros Bancos", "31", {}},
    {"Tributo - DARF Simples", "05", {}},
    {"Tributo - DARF Normal", "06", {}},
    {"Tributo - GPS (Guia da Previdência Social)", "07", {}},
};
// All items but "073" clear CODIGO_FILIAL, matching the code for which ajustaCitibank shows the
// branch panel.
const std::vector<ItemFormaLancamento> kFormasCitibank = {
    {"DOC COMPE", "071", {"CODIGO_FILIAL"}},
    {"Transf. de fundos de uma conta Citibank para outra conta Citibank", "072", {"CODIGO_FILIAL"}},
    {"Cheque administrativo", "073", {}},
    {"Pagamento de título bancário (Ficha de Compensação)", "081", {"CODIGO_FILIAL"}},
    {"TED (novo)", "083", {"CODIGO_FILIAL"}},
};
// "10" clears the supplier's agency and account but keeps the bank, unlike the same code at Banco
// do Brasil.
const std::vector<ItemFormaLancamento> kFormasSantander = {
    {"Crédito em Conta Corrente", "01", {}},
    {"Transferências para outros bancos (DOC, TED CIP e TED STR)", "03", {}},
    {"Crédito em Conta Poupança", "05", {}},
    {"Ordem de Pagamento/Recibo", "10", {KF_CONTA_FORNECEDOR}},
    {"Pagamento de Contas e Tributos com Código de Barras", "11", {}},
    {"Tributo - DARF Normal", "16", {}},
    {"Tributo - GPS (Guia da Previdência Social)", "17", {}},
    {"Tributo - DARF Simples", "18", {}},
    {"Pagamento com Autenticação", "20", {}},
    {"Tributo - GARE SP ICMS", "22", {}},
    {"Tributo - GARE SP DR", "23", {}},
    {"Tributo - GARE SP ITCMD", "24", {}},
    {"Tributo - IPVA SP, RS e MG", "25", {}},
    {"Tributo - LICENCIAMENTO SP, RS e MG", "26", {}},
    {"Tributo - DPVAT SP, RS e MG", "27", {}},
    {"Liquidação de Títulos do Próprio Banco", "30", {}},
    {"Liquidação de Títulos outros Bancos", "31", {}},
    {"Ordem de Crédito por Teleprocessamento - OCT", "35", {}},
};
#undef KF_BANCO_FORNECEDOR
#undef KF_CONTA_FORNECEDOR

using Colunas = std::vector<std::pair<QString, QVariant>>;

// What one change handler writes: the columns before the item, the item's
// own, and those after, in order.
struct Escolha {
    // A reference to the result being built. Entries are kept in the order written, and one column
    // can appear twice, the later value being the one meant to stay.
    Colunas& colunas;
    // True for a row being created. Rules that test it supply defaults; rules that do not test it
    // also overwrite the value of an existing row.
    bool nova;
    QString m;  // the modality now chosen
    void operator()(const char* coluna, QVariant valor) { colunas.emplace_back(QString::fromLatin1(coluna), std::move(valor)); }
    bool e(std::initializer_list<const char*> codigos) const
    {
        return std::any_of(codigos.begin(), codigos.end(), [&](const char* c) { return m == QLatin1String(c); });
    }
    // An empty QVariant stands for null, so this clears the INSS parameter rather than leaving it
    // as it was.
    void inss()
    {
        (*this)("CODIGO_PARAMETRO_PAG_INSS", QVariant());
        (*this)("ID_PARAMETRO_PAGAMENTO_INSS", QVariant());
    }
    // Clears the contributor, used by modalities that pay a supplier and not a tax.
    void contribuinte()
    {
        (*this)("TIPO_CONTRIBUINTE", QVariant());
        (*this)("ID_CONTRIBUINTE", QVariant());
    }
};

// A new row chosen as "18" first receives purpose "20" from the part before the item. Here it gets
// "98", revenue code "6106" and a gross revenue of 0, so the purpose ends as "98".
void escolheBrasil(Escolha& e)
{
    if (e.e({"01"}))
        e("CODIGO_BANCO_FORNECEDOR", 1);
    if (e.e({"01", "02", "03", "04"}))
        e.contribuinte();
    // Does not test nova, so the purpose becomes "30" on an existing row as well.
    if (e.e({"04"}))
        e("FINALIDADE_DOC", QStringLiteral("30"));
    // Applies to the bill and tax items, since the six listed codes are the credit and
    // payment-order ones. An existing row keeps its purpose.
    if (e.nova && !e.e({"01", "02", "03", "04", "05", "10"}))
        e("FINALIDADE_DOC", QStringLiteral("98"));
    if (e.nova && e.e({"18"})) {
        e("CODIGO_RECEITA_TRIBUTO", QStringLiteral("6106"));
        e("VALOR_RECEITA_BRUTA_ACUMULADA", 0);
    }
}

// Unlike the other banks' rules, this one needs to know whether the title is an FGTS guide,
// because that changes the purpose of "11".
void escolheReal(Escolha& e, bool fgts)
{
    if (e.e({"01", "10"}))
        e("CODIGO_BANCO_FORNECEDOR", 356);
    // A new bar-code payment gets "22" for an FGTS guide and "98" otherwise, in both cases
    // replacing the "20" written before the item.
    if (e.e({"11"}) && e.nova)
        e("FINALIDADE_DOC", fgts ? QStringLiteral("22") : QStringLiteral("98"));
    if (e.e({"16", "17", "18", "22", "23", "24", "25"}) && e.nova)
        e("FINALIDADE_DOC", QStringLiteral("22"));
    if (e.e({"18"}) && e.nova) {
        e("CODIGO_RECEITA_TRIBUTO", QStringLiteral("6106"));
        e("VALOR_RECEITA_BRUTA_ACUMULADA", 0);
    }
    // Here the purpose is forced on existing rows too, which is why these two codes are not in the
    // new-row list above.
    if (e.e({"26", "27"}))
        e("FINALIDADE_DOC", QStringLiteral("22"));
    // Written with the "27" item even on an existing row. ajustaReal hides the instalment panel
    // for this code, so the user does not fill it in.
    if (e.e({"27"}))
        e("NUMERO_PARCELA_NOTIFICACAO", QStringLiteral("5"));
    // Both bill codes force the purpose whether or not the row is new.
    if (e.e({"30", "31"}))
        e("FINALIDADE_DOC", QStringLiteral("98"));
    if (e.e({"01", "02", "03", "10", "31", "41", "43"}))
        e.contribuinte();
    // "20" and the tax items (after the fifth, before the last four) lose the payee.
    if (e.e({"16", "17", "18", "20", "22", "23", "24", "25", "26", "27"})) {
        e("RAZAO_SOCIAL_FAVORECIDO", QVariant());
        e("TIPO_PESSOA_FAVORECIDO", QVariant());
    }
}

// The column CODIGO_COMPENSACAO was already given "5" for a new row before the item; "02" writes
// the same value again, and the other codes rely on the first.
void escolheUnibanco(Escolha& e)
{
    if (e.e({"01", "02"}) && e.nova)
        e("FINALIDADE_DOC", QStringLiteral("2"));
    if (e.e({"02"}) && e.nova)
        e("CODIGO_COMPENSACAO", QStringLiteral("5"));
    if (e.e({"04"}) && e.nova)
        e("FINALIDADE_DOC", QStringLiteral("7"));
    if (e.e({"31"}))
        e("FINALIDADE_DOC", QStringLiteral("9"));
    // The three tax codes fix the contributor type and the purpose on any row. Only the revenue
    // code of "05" is limited to new rows, so that an existing one keeps its own.
    if (e.e({"05", "06", "07"})) {
        e("TIPO_CONTRIBUINTE", QStringLiteral("1"));
        e("FINALIDADE_DOC", QStringLiteral("6"));
    }
    if (e.e({"05"}) && e.nova)
        e("CODIGO_RECEITA_TRIBUTO", QStringLiteral("6106"));
    // These three are paid through the bank itself, so the supplier's bank is fixed at 409. "01"
    // goes to other banks and leaves the column alone.
    if (e.e({"02", "03", "04"}))
        e("CODIGO_BANCO_FORNECEDOR", 409);
    if (e.e({"01", "02", "03", "04", "30", "31"}))
        e.contribuinte();
}

void escolheHsbc(Escolha& e)
{
    // The account type "1" is only a default for a new row, whereas "05", the savings account,
    // forces "2" on existing rows too.
    if (e.e({"01"}) && e.nova)
        e("TIPO_CONTA", QStringLiteral("1"));
    if (e.e({"05"}))
        e("TIPO_CONTA", QStringLiteral("2"));
    if (e.e({"34"}))
        e("FINALIDADE_DOC", QStringLiteral("95"));
    if (e.e({"30", "31"})) {
        e("TIPO_CONTA", QStringLiteral("1"));
        e("FINALIDADE_DOC", QStringLiteral("1"));
    }
    // "34" collects federal taxes and is left out so that its INSS parameter survives; "30" and
    // "31" do not write these columns either.
    if (e.e({"01", "02", "03", "05", "07"}))
        e.inss();
}

// Writes the same two new-row defaults as ajustaPagFor, so choosing the item and laying out the
// tab agree on the values.
void escolhePagFor(Escolha& e)
{
    if (e.e({"01"}) && e.nova)
        e("TIPO_DOCUMENTO", QStringLiteral("05"));
    if (e.e({"07"}) && e.nova)
        e("CAMPO_LIVRE", QStringLiteral("C"));
}

void escolheSantander(Escolha& e)
{
    // The clearing code follows the modality on any row: "000" for a credit in account, "700" for
    // a transfer to another bank. Other codes leave it as it is.
    if (e.e({"01"}))
        e("CODIGO_COMPENSACAO", QStringLiteral("000"));
    if (e.e({"03"}))
        e("CODIGO_COMPENSACAO", QStringLiteral("700"));
    if (!e.e({"16"}))
        e.inss();
}
} // namespace

const std::vector<ItemFormaLancamento>& FormasLancamento(int banco, const QString& leiautePagfor)
{
    // The function returns a reference, so the empty list has to be static in order to outlive the
    // call.
    static const std::vector<ItemFormaLancamento> nenhuma;
    switch (banco) {
    case 1: return kFormasBrasil;
    case 33: return kFormasSantander;
    // Only this bank has two lists. The layout test is the same one used by AbaDoBanco, so the
    // list and the tab shown stay in step.
    case 237: return cnab240(leiautePagfor) ? kFormasBradesco240 : kFormasPagFor;
    case 341: return kFormasItau;
    case 356: return kFormasReal;
    case 399: return kFormasHsbc;
    case 409: return kFormasUnibanco;
    case 745: return kFormasCitibank;
    default: return nenhuma;
    }
}

// Looks the item up by its translated caption, the text the user sees. The first match wins, so
// captions must stay distinct within a list after translation. The returned pointer is into a
// static list and needs no release; null means that no caption matched.
const ItemFormaLancamento* FormaLancamento(int banco, const QString& legenda, const QString& leiautePagfor)
{
    for (const auto& item : FormasLancamento(banco, leiautePagfor))
        if (tr(item.legenda) == legenda)
            return &item;
    return nullptr;
}

std::vector<std::pair<QString, QVariant>> EscolheFormaLancamento(int banco, const QString& legenda, bool linhaNova,
                                                                  const QString& modalidadeAtual,
                                                                  const QString& leiautePagfor, bool pagamentoFgts)
{
    // Nothing is written to the dataset here. The function only builds an ordered list: first what
    // happens on any change, then the item's code, caption and clears, and last the bank's own
    // rules.
    Colunas colunas;
    const ItemFormaLancamento* item = FormaLancamento(banco, legenda, leiautePagfor);
    // The blank item of the HSBC list changes nothing.
    const bool vazio = item && !*item->modalidade;
    // Without a usable item, the rules work with the row's current modality.
    Escolha e{colunas, linhaNova, item && !vazio ? QString::fromLatin1(item->modalidade) : modalidadeAtual};
    const bool bradesco240 = banco == 237 && cnab240(leiautePagfor);

    // Before the item: new-row settings and clears.
    if (banco == 1) {
        // The INSS parameter is dropped even when the caption matches no item, since this comes
        // before the item is tested.
        e.inss();
        if (linhaNova) {
            e("TIPO_PESSOA_FAVORECIDO", QStringLiteral("F"));
            e("FINALIDADE_DOC", QStringLiteral("20"));
        }
    } else if (banco == 341 || bradesco240 || banco == 356) {
        if (banco == 356)
            e.inss();
        // These are starting values for a new row, and the rules after the item may replace them.
        // An existing row skips them, so changing its modality does not reset its payee.
        if (linhaNova) {
            e("TIPO_PESSOA_FAVORECIDO", QStringLiteral("F"));
            e("TIPO_CONTRIBUINTE", 2);
            // Bradesco CNAB 240 starts from "01"; Itaú and Real start from "20".
            e("FINALIDADE_DOC", bradesco240 ? QStringLiteral("01") : QStringLiteral("20"));
        }
    } else if (banco == 409) {
        e.inss();
        if (linhaNova) {
            e("TIPO_PESSOA_FAVORECIDO", QStringLiteral("F"));
            e("CODIGO_COMPENSACAO", QStringLiteral("5"));
        }
    } else if (banco == 745) {
        e.inss();
        // The purpose and the clearing code are cleared on existing rows as well, and no later
        // rule for this bank fills them in.
        e("FINALIDADE_DOC", QVariant());
        e("CODIGO_COMPENSACAO", QVariant());
        if (linhaNova)
            e("TIPO_PESSOA_FAVORECIDO", QStringLiteral("F"));
    } else if (banco == 33) {
        e.inss();
        if (linhaNova)
            e("FINALIDADE_DOC", QStringLiteral("20"));
    }
    // What was written before the item is still returned. For bank 1 with an unknown caption on an
    // existing row, that means two entries, the INSS nulls. For HSBC, which writes nothing
    // earlier, the list is empty.
    if (!item || vazio)
        return colunas;

    e("MODALIDADE_PAGAMENTO", e.m);
    e("DESCRICAO_MODALIDADE", legenda);
    // The clears come before the bank's rules, so a rule can fill a column the item has just
    // emptied. Choosing Unibanco's "03" on an existing row gives the INSS nulls, the code and
    // caption, a null FINALIDADE_DOC, bank 409 and the contributor nulls, eight entries in all.
    for (const char* c : item->limpa)
        e(c, QVariant());
    // Itaú, Citibank and Bradesco CNAB 240 have no function of their own here; the tables and the
    // common parts cover them.
    switch (banco) {
    case 1: escolheBrasil(e); break;
    case 33: escolheSantander(e); break;
    case 237:
        if (!bradesco240)
            escolhePagFor(e);
        break;
    case 356: escolheReal(e, pagamentoFgts); break;
    case 399: escolheHsbc(e); break;
    case 409: escolheUnibanco(e); break;
    default: break;
    }
    // Itaú and Bradesco CNAB 240 keep the INSS parameters only for "16".
    if ((banco == 341 || bradesco240) && !e.e({"16"}))
        e.inss();
    return colunas;
}

} // namespace kf::payables
