/*
 * Works out how a bank's tab must look for a given modality, as data: a list of control settings,
 * column values, the page to open and a few flags. `AjustaAbaBanco` finds the bank in `kBancos`,
 * copies its frame into the result and hands a `Passo` to that bank's function, which picks a
 * branch by modality and appends to the result. Nothing here touches a control or the row itself.
 * Settings and columns are appended in order and may repeat; the last entry for a name wins, so
 * the bank functions set a general state first and refine it afterwards.
 */
#include "payables/modality/leiaute_banco.h"

#include <QCoreApplication>

#include <array>

namespace kf::payables::modality {

namespace {
// Uses the same context as the helper in grupos_abas.cpp, so both draw on one set of translations.
QString traduz(const char* texto) { return QCoreApplication::translate("kf::payables::Modalidade", texto); }
// Latin-1 is enough for object names, column names and code lists, which are plain ASCII; accented
// captions go through `traduz` instead.
QString nome(const char* n) { return QString::fromLatin1(n); }

// The controls of a bank's "Tributo" sub-tab that the modality shows or hides.
struct ControlesTributo {
    // From here to `descricaoCodigo` the controls are hidden for each tax modality and shown again
    // for "16" only.
    const char* rotuloReferencia;
    const char* editReferencia;
    const char* rotuloCodigo;
    const char* editCodigo;
    const char* botaoCodigo;
    const char* descricaoCodigo;
    // The exercise pair is never hidden by the step; its caption and maximum length change with
    // the modality.
    const char* rotuloExercicio;
    const char* editExercicio;
};

// One bank's frame: its page control, payee panel, pages and the supplier
// bank data of its account-credit sub-tab.
struct TabelaBanco {
    // The key `tabela` searches by, and the value `AjustaAbaBanco` switches on.
    int banco;
    const char* controlePaginas;
    const char* painelFavorecido;
    std::vector<PaginaBanco> paginas;
    ControlesTributo tributo;
    const char* grupoTributo;  // the bills-and-tributes " Tipo Lay-Out " group (nullptr: none)
};

// A new bank needs a row here, a larger array size and a case in `AjustaAbaBanco`; with the row
// alone `TemLeiauteBanco` would say true but no page would be chosen. Safra has no tax page, so
// its `ControlesTributo` stays all null and `safra` must not call `tributo`. The vectors make this
// a run-time initialisation, so static initialisers of other source files must not rely on it.
const std::array<TabelaBanco, 4> kBancos{{
    {41, "pgcBanrisulTipoDocumentos", "PnlBanrisulFavorecido",
     {{"tabBanrisulContaCorrente", "Crédito em Conta Corrente"},
      {"tabBanrisulTT", "Liquidação de Títulos em Carteira de Cobrança"},
      {"tabBanrisulContasTributosComCodigoBarras", "Contas e Tributos com Código de Barras"},
      {"tabBanrisulTributo", "Tributo"}},
     {"lblBanrisulTributoNumeroReferencia", "edtBanrisulTributoNumeroReferencia", "lblBanrisulTributoCodPagamento",
      "edtBanrisulTributoCodPagamento", "btnBanrisulTributoCodPagamento", "ettBanrisulTributoCodPagamento",
      "LblExercicioBanrisul", "edtExercicioBanrisul"},
     "RdGTipoLayoutTributosBanrisul"},
    {422, "pgcSafraTipoDocumentos", "PnlSafraFavorecido",
     {{"tabSafraContaCorrente", "DOC / TED / Crédito em Conta"}, {"tabSafraTitulo", "Liquidação de cobrança"}},
     {},
     nullptr},
    {637, "pgcSofisaTipoDocumentos", "pnlSofisaFavorecido",
     {{"tabSofisaContaCorrente", "Crédito em Conta Corrente"},
      {"tabSofisaTT", "Liquidação de Títulos em Carteira de Cobrança"},
      {"tabSofisaContasTributosComCodigoBarras", "Contas e Tributos com Código de Barras"},
      {"tabSofisaTributo", "Tributo"},
      {"tabSofisaPIX", "PIX"}},
     {"lblSofisaTributoNumeroReferencia", "edtSofisaTributoNumeroReferencia", "lblSofisaTributoCodPagamento",
      "edtSofisaTributoCodPagamento", "btnSofisaTributoCodPagamento", "ettSofisaTributoCodPagamento",
      "LblExercicioSofisa", "edtExercicioSofisa"},
     "RdGTipoLayoutTributosSofisa"},
    {756, "PgCSicoob", "PnlFavorecidoCPF_CNPJSicoob",
     {{"TbSCreditoCCSicoob", "Crédito em Conta Corrente"},
      {"TbSDupBancariaSicoob", "Liquidação de Títulos em Carteira de Cobrança"},
      {"TbSContasTributosComCodigoBarrasSicoob", "Contas e Tributos com Código de Barras"},
      {"TbSTributoSicoob", "Tributo "}},
     {"Label310", "DBEdit189", "Label320", "Edt_CodigoPagamentoSicoob", "SpBCodigoPagamentoSicoob", "DBText25",
      "LblExercicioSicoob", "DBEditExercicioSicoob"},
     "RdGTipoLayoutTributosSicoob"},
}};

// The pointer refers to static data and is never owned by the caller; nullptr means the bank has
// no layout here, which the public functions below each turn into their own empty answer.
const TabelaBanco* tabela(int banco)
{
    for (const auto& t : kBancos)
        if (t.banco == banco)
            return &t;
    return nullptr;
}

// Edits that `dadosEditaveis` unlocks together with the search button on Safra's account page.
constexpr std::array kDadosBancariosSafra{"edtSafraBancoFornecedor", "edtSafraAgenciaFornecedor",
                                          "edtSafraDigitoAgenciaFornecedor", "edtSafraContaCorrenteFornecedor",
                                          "edtSafraDigitoContaCorrenteFornecedor"};
constexpr std::array kDadosBancariosBanrisul{"edtBanrisulBancoFornecedor", "edtBanrisulAgenciaFornecedor",
                                             "edtBanrisulDigitoAgenciaFornecedor",
                                             "edtBanrisulContaCorrenteFornecedor",
                                             "edtBanrisulDigitoContaCorrenteFornecedor"};

// The step's writer: settings and columns in the order the step gives them.
struct Passo {
    // The three references are borrowed, so a `Passo` must not outlive the `AjustaAbaBanco` call
    // that builds it.
    const SituacaoBanco& s;
    LeiauteBanco& r;
    const TabelaBanco& t;

    // Guards nearly all column writes, so a row that is only being viewed gets control settings
    // but no new values.
    bool alterando() const { return s.editando || s.inserindo; }
    // Compares whole items, not substrings: "03" is in "01, 03, 05", while "3" is not. The items
    // are trimmed but the modality is not, so it must arrive without padding.
    bool em(const char* lista) const
    {
        // An empty modality belongs to no list, even one with an empty item such as a trailing
        // comma would leave.
        if (s.modalidade.isEmpty())
            return false;
        for (const QString& c : nome(lista).split(u','))
            if (c.trimmed() == s.modalidade)
                return true;
        return false;
    }
    bool e(const char* codigo) const { return s.modalidade == QLatin1String(codigo); }
    // Appends without looking for an earlier entry of the same control, which is what lets a later
    // call override an earlier one.
    void ajuste(AjusteBanco::Tipo tipo, const char* c, QVariant v) { r.ajustes.push_back({tipo, nome(c), std::move(v)}); }
    void mostra(const char* c, bool v) { ajuste(AjusteBanco::Tipo::Visivel, c, v); }
    void habilita(const char* c, bool v) { ajuste(AjusteBanco::Tipo::Habilitado, c, v); }
    void leitura(const char* c, bool v) { ajuste(AjusteBanco::Tipo::SomenteLeitura, c, v); }
    // A null `v` is a real instruction to empty the column, unlike not calling this at all;
    // `LeiauteBanco::coluna` keeps the two apart.
    void coluna(const char* c, QVariant v) { r.colunas.emplace_back(nome(c), std::move(v)); }
    void pagina(const char* p) { r.pagina = nome(p); }
    template <std::size_t N> void dadosEditaveis(const std::array<const char*, N>& edits, const char* botao)
    {
        for (const char* e : edits)
            leitura(e, false);
        habilita(botao, true);
    }
    // Names the edit only when there is a bank code; with 0 `saidaBancoFornecedor` stays as it
    // was.
    void bancoFornecedor(const char* edit)
    {
        if (s.bancoFornecedor > 0)
            r.saidaBancoFornecedor = nome(edit);
    }
    // Shared by the title pages. It relies on the separate boleto flag rather than on
    // `bancoFornecedor`, and asks for the grid whether or not a bank is filled in.
    void boleto(const char* pagina_, const char* editBanco)
    {
        pagina(pagina_);
        r.montaGrid = true;
        if (s.bancoFornecedorBoletoPreenchido)
            r.saidaBancoFornecedor = nome(editBanco);
    }
    void contasTributos(const char* pagina_)
    {
        pagina(pagina_);
        r.leiauteTributo = s.tributoLinhaDigitavel ? QStringLiteral("L") : QStringLiteral("B");
    }
    // The tax sub-tab: reference and payment code only for "16"; the exercise
    // as DDMMAAAA for "16" and "18", else MMAAAA.
    void tributo(const char* pagina_)
    {
        pagina(pagina_);
        const ControlesTributo& c = t.tributo;
        // Hides everything first, the payee panel included, so that only the exception below has
        // to be spelled out.
        for (const char* n : {c.rotuloReferencia, c.editReferencia, c.rotuloCodigo, c.editCodigo, c.botaoCodigo,
                              c.descricaoCodigo, t.painelFavorecido})
            mostra(n, false);
        // "16" and "18" give a limit of 8 characters, "17" gives 6, and so do Sofisa's "19" to
        // "27".
        const bool longo = e("16") || e("18");
        ajuste(AjusteBanco::Tipo::Legenda, c.rotuloExercicio,
               longo ? traduz("Exercício (DDMMAAAA)") : traduz("Exercício (MMAAAA)"));
        ajuste(AjusteBanco::Tipo::TamanhoMaximo, c.editExercicio, longo ? 8 : 6);
        // Adds a second setting for six of the seven controls, and the later one wins. The payee
        // panel is left out on purpose of the list, so it stays hidden for "16" too.
        if (e("16"))
            for (const char* n : {c.rotuloReferencia, c.editReferencia, c.rotuloCodigo, c.editCodigo, c.botaoCodigo,
                                  c.descricaoCodigo})
                mostra(n, true);
    }
    // DOC "700" or TED "018" by the modality.
    void camara(const char* doc) { coluna("CODIGO_COMPENSACAO", em(doc) ? QStringLiteral("700") : QStringLiteral("018")); }
};

void banrisul(Passo& p)
{
    // Comes before the branches so that they can override it: a new "45" row gets null and then
    // "009", and the last value counts. A new "01" row keeps the null.
    if (p.s.inserindo) {
        p.coluna("CODIGO_COMPENSACAO", QVariant());
        p.coluna("TIPO_CHAVE", QVariant());
    }
    if (p.em("01, 03, 05, 10, 41, 43, 45")) {
        p.pagina("tabBanrisulContaCorrente");
        p.habilita("rgpBanrisulCamaraCompensacao", true);
        // One page serves seven modalities, so the PIX controls are switched off first and only
        // "45" turns them on again; otherwise they would stay enabled after a change from "45" to
        // "01".
        for (const char* c : {"pnlBanrisulPix", "ckb_Banrisul_tipo_chave_pix", "ckb_Banrisul_tipo_conta_pix"})
            p.habilita(c, false);
        p.leitura("edt_Banrisul_chave_pix", true);
        p.dadosEditaveis(kDadosBancariosBanrisul, "btnBanrisulBancoFornecedor");
        p.bancoFornecedor("edtBanrisulBancoFornecedor");
        // Replaces the true set above, so the group ends up free for "01" and "10" only; for the
        // others the modality fixes the clearing house.
        p.habilita("rgpBanrisulCamaraCompensacao", !p.em("03, 05, 41, 43, 45"));
        // "45" is missing from this list because it takes a code of its own below; `camara` would
        // give it "018".
        if (p.em("03, 05, 41, 43") && p.alterando())
            p.camara("03, 05");
        if (p.e("45")) {
            for (const char* c : {"pnlBanrisulPix", "ckb_Banrisul_tipo_chave_pix", "ckb_Banrisul_tipo_conta_pix"})
                p.habilita(c, true);
            p.leitura("edt_Banrisul_chave_pix", false);
            p.habilita("rgpBanrisulCamaraCompensacao", false);
            if (p.alterando())
                p.coluna("CODIGO_COMPENSACAO", QStringLiteral("009"));
        }
        // Set for the whole branch, not just for "45".
        p.r.clicaTipoChave = true;
    } else if (p.em("20, 30, 31")) {
        p.boleto("tabBanrisulTT", "edtBanrisulBancoFornecedorTT");
    } else if (p.e("11")) {
        p.contasTributos("tabBanrisulContasTributosComCodigoBarras");
    } else if (p.em("16, 17, 18")) {
        p.tributo("tabBanrisulTributo");
    }
}

void safra(Passo& p)
{
    // Runs for any modality of a new row, before the branch that may write the clearing code
    // again.
    if (p.s.inserindo) {
        p.coluna("CODIGO_COMPENSACAO", QVariant());
        p.coluna("TIPO_CHAVE", QVariant());
    }
    if (p.em("CC, DOC, TED, CHQ")) {
        p.pagina("tabSafraContaCorrente");
        const bool cheque = p.e("CHQ");
        // The cheque shares the page with the transfers but has no clearing house, so the panel
        // goes and the tab caption has to be set in both directions.
        p.mostra("pnlSafraCamaraCompensacao", !cheque);
        if (!cheque) {
            p.ajuste(AjusteBanco::Tipo::LegendaAba, "tabSafraContaCorrente", traduz("DOC / TED / Crédito em Conta"));
            // DOC is 0, TED 1 and CC 2; the code written below is the index plus one, so TED
            // selects item 1 and stores "02". Reordering the group's items would break both.
            const int indice = p.e("DOC") ? 0 : (p.e("TED") ? 1 : 2);
            p.ajuste(AjusteBanco::Tipo::Indice, "rgpSafraCamaraCompensacao", indice);
            if (p.alterando())
                p.coluna("CODIGO_COMPENSACAO", QStringLiteral("0%1").arg(indice + 1));
            p.habilita("rgpSafraCamaraCompensacao", false);
        } else {
            p.ajuste(AjusteBanco::Tipo::LegendaAba, "tabSafraContaCorrente", traduz("Cheque Administrativo"));
        }
        p.dadosEditaveis(kDadosBancariosSafra, "btnSafraBancoFornecedor");
        p.bancoFornecedor("edtSafraBancoFornecedor");
        // The account page overwrites both columns on each run, whereas the collection page below
        // fills them only when blank.
        if (p.alterando()) {
            p.coluna("TIPO_DOCUMENTO", QStringLiteral("OUT"));
            p.coluna("INDICATIVO_FORMA_PAGAMENTO", QStringLiteral("01"));
        }
    } else if (p.em("CAB, COB")) {
        p.boleto("tabSafraTitulo", "edtSafraBancoFornecedorTT");
        p.ajuste(AjusteBanco::Tipo::LegendaAba, "tabSafraTitulo", traduz("Liquidação de cobrança"));
        // Tests the value handed in with the situation, so a document type already chosen
        // survives; blanks count as empty.
        if (p.alterando() && p.s.tipoDocumento.trimmed().isEmpty())
            p.coluna("TIPO_DOCUMENTO", QStringLiteral("OUT"));
        if (p.alterando() && p.s.indicativoFormaPagamento.trimmed().isEmpty())
            p.coluna("INDICATIVO_FORMA_PAGAMENTO", QStringLiteral("01"));
    }
}

void sofisa(Passo& p)
{
    if (p.em("01, 03, 04, 05, 41, 43, 44, 50, 70")) {
        p.pagina("tabSofisaContaCorrente");
        p.habilita("rgpSofisaCamaraCompensacao", true);
        p.bancoFornecedor("edtSofisaBancoFornecedor");
        // These four fix the clearing house: the group is locked, and `camara` gives "700" for
        // "03" and "018" for "41", "43" and "44".
        if (p.em("03, 41, 43, 44")) {
            p.habilita("rgpSofisaCamaraCompensacao", false);
            if (p.s.editando)
                p.camara("03");
        } else if (p.alterando()) {
            // The remaining modalities of the page leave the group open and empty the code, so one
            // belonging to an earlier modality does not linger.
            p.coluna("CODIGO_COMPENSACAO", QVariant());
        }
    } else if (p.em("30, 31")) {
        p.boleto("tabSofisaTT", "edtSofisaBancoFornecedorTT");
    } else if (p.e("11")) {
        p.contasTributos("tabSofisaContasTributosComCodigoBarras");
    } else if (p.em("16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27")) {
        p.tributo("tabSofisaTributo");
    } else if (p.em("45, 47")) {
        p.pagina("tabSofisaPIX");
        // The two PIX modalities exclude each other's input: "45" opens the key type and key, "47"
        // the QR code field. Each control gets an explicit true or false, so switching between
        // them leaves nothing enabled from before.
        p.habilita("ckb_Sofisa_tipo_chave_pix", p.e("45"));
        p.habilita("edt_Sofisa_chave_pix", p.e("45"));
        p.habilita("edt_sofisa_pix_qrcode", p.e("47"));
        p.ajuste(AjusteBanco::Tipo::Indice, "ckb_sofisa_tipo_do_pagamento", 0);
        if (p.alterando())
            p.coluna("FINALIDADE_DOC", QStringLiteral("01"));
    }
}

// Same shape as `sofisa` with fewer modalities and no PIX page. Here "05" is not a fixed transfer:
// it leaves the group open and empties the code, while `banrisul` gives it "700".
void sicoob(Passo& p)
{
    if (p.em("01, 03, 05, 41, 43")) {
        p.pagina("TbSCreditoCCSicoob");
        p.habilita("cxDBRadioGroup28", true);
        p.bancoFornecedor("DBEdit156");
        if (p.em("03, 41, 43")) {
            p.habilita("cxDBRadioGroup28", false);
            if (p.s.editando)
                p.camara("03");
        } else if (p.alterando()) {
            p.coluna("CODIGO_COMPENSACAO", QVariant());
        }
    } else if (p.em("30, 31")) {
        p.boleto("TbSDupBancariaSicoob", "DBEdtCodBancoFornSicoob");
    } else if (p.e("11")) {
        p.contasTributos("TbSContasTributosComCodigoBarrasSicoob");
    } else if (p.em("16, 17, 18")) {
        p.tributo("TbSTributoSicoob");
    }
}
} // namespace

// Without a setting the payee panel counts as visible whatever `seNada` says; only `tributo` hides
// it. Other controls fall back to `seNada`.
bool LeiauteBanco::visivel(const QString& controle, bool seNada) const
{
    const QVariant v = ultimo(AjusteBanco::Tipo::Visivel, controle);
    return v.isValid() ? v.toBool() : (controle == painelFavorecido ? true : seNada);
}

bool LeiauteBanco::habilitado(const QString& controle, bool seNada) const
{
    const QVariant v = ultimo(AjusteBanco::Tipo::Habilitado, controle);
    return v.isValid() ? v.toBool() : seNada;
}

// Runs through the whole list instead of stopping at the first match, because the last entry
// counts: for Banrisul "45" `pnlBanrisulPix` has false, then true, and yields true. An invalid
// QVariant means no setting was made.
QVariant LeiauteBanco::ultimo(AjusteBanco::Tipo tipo, const QString& controle) const
{
    QVariant v;
    for (const AjusteBanco& a : ajustes)
        if (a.tipo == tipo && a.controle == controle)
            v = a.valor;
    return v;
}

// An empty optional means the step leaves the column alone; an optional holding a null QVariant
// means it must be emptied. Callers have to test the optional before the value.
std::optional<QVariant> LeiauteBanco::coluna(const QString& nome_) const
{
    std::optional<QVariant> v;
    for (const auto& [c, valor] : colunas)
        if (c == nome_)
            v = valor;
    return v;
}

bool TemLeiauteBanco(int banco) { return tabela(banco) != nullptr; }

// nullptr has two causes: an unknown bank, or a known one without such a group, as Safra.
const char* GrupoLeiauteTributoDoBanco(int banco)
{
    const TabelaBanco* t = tabela(banco);
    return t ? t->grupoTributo : nullptr;
}

const std::vector<PaginaBanco>& PaginasDoBanco(int banco)
{
    // A static empty list, so the returned reference stays valid for an unknown bank as well.
    static const std::vector<PaginaBanco> nenhuma;
    const TabelaBanco* t = tabela(banco);
    return t ? t->paginas : nenhuma;
}

const char* ControlePaginasDoBanco(int banco)
{
    const TabelaBanco* t = tabela(banco);
    return t ? t->controlePaginas : nullptr;
}

// An unknown bank gives a default result with no frame. A known bank with a modality that no
// branch lists still gets its page control, pages and payee panel, but `pagina` stays unset.
LeiauteBanco AjustaAbaBanco(const SituacaoBanco& situacao)
{
    LeiauteBanco r;
    const TabelaBanco* t = tabela(situacao.banco);
    if (!t)
        return r;
    r.controlePaginas = nome(t->controlePaginas);
    for (const PaginaBanco& p : t->paginas)
        r.paginas << nome(p.nome);
    r.painelFavorecido = nome(t->painelFavorecido);
    // `p` writes straight into `r`, so the bank functions return nothing; `*t` is sound only after
    // the null check above.
    Passo p{situacao, r, *t};
    switch (situacao.banco) {
    case 41: banrisul(p); break;
    case 422: safra(p); break;
    case 637: sofisa(p); break;
    case 756: sicoob(p); break;
    }
    return r;
}

} // namespace kf::payables::modality
