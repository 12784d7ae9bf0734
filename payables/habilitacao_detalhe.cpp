// The enabling rules of the payable-title detail window (habilitacao_detalhe.h).
#include "payables/habilitacao_detalhe.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace kf::payables {

namespace {

using Lista = std::initializer_list<const char*>;

// Groups of controls the rules share.
const Lista kEmpresa = {"DBEdit20", "b_Empresa"};
const Lista kMemos = {"edmObservacao", "edmObservacaoPagEletronico"};
// These three are also in kBotoes, so they start enabled and stay so until a rule closes them.
const Lista kDistribuicao = {"b_adiciona", "b_modifica", "b_exclui"};
const Lista kValoresEBanco = {"DBEdit4", "b_indice", "dbMultaPerc", "dbMoraPerc", "DBEdit12", "DBEdit8", "DBEdit9",
                              "DBEdit16", "DBEdit10", "b_Banco", "DBEdit11", "DBEdit14"};
// This list is also the set that starts locked in controlesHabilitados, and the payroll and
// invoice-tax rules close it whole. A control added here therefore needs a rule that opens it.
const Lista kCabecalho = {"RG_Origem", "DBEdit13", "B_Local",    "DBEdit20",  "b_Empresa",    "DBEdit15", "B_Especie",
                          "DBEdit1",   "DBEdit2",  "b_Fornecedor", "DBEdit18", "B_Contrato", "dbdtDocumento",
                          "b_Matricula"};
// Controls listed here start enabled. The list includes both memos, so a rule that closes it and
// wants a memo open must open the memo afterwards.
const Lista kDocumento = {"DBDateEdit1", "DBDateEdit2", "DBDateEdit3",     "DBDateEdit4", "DBEdit7",
                          "DBEdit4",     "b_indice",    "AdrockDBCalcEdit4", "DBComboBox1", "DBEdit16",
                          "DBEdit14",    "dbMultaPerc", "DBEdit8",         "dbMoraPerc",  "DBEdit9",
                          "DBEdit12",    "DBEdit10",    "b_Banco",         "DBEdit11",    "dbEdtTaxaBoleto",
                          "edmObservacao", "edmObservacaoPagEletronico"};
// The contract (origin T) and enrolment (origin C) links: enabled wherever the
// title is open to change; the origin decides which of them is shown.
const Lista kVinculos = {"DBEdit18", "B_Contrato", "dbdtDocumento", "b_Matricula"};
const Lista kBotoes = {"B_Novo", "b_parcela", "b_adiciona", "b_modifica", "b_exclui"};

// The set holds the names of the enabled controls; a name not in it is disabled. Each call
// overwrites what earlier ones decided for the same name, so the last one wins. Names are not
// checked against controlesDoDetalhe, so a new one must be added to its lists too.
class Controles {
public:
    explicit Controles(QSet<QString> inicial) : on_(std::move(inicial)) {}
    void liga(Lista l)
    {
        for (const char* c : l)
            on_.insert(QString::fromLatin1(c));
    }
    void desliga(Lista l)
    {
        for (const char* c : l)
            on_.remove(QString::fromLatin1(c));
    }
    void poe(Lista l, bool ligado) { ligado ? liga(l) : desliga(l); }
    bool ligado(const char* c) const { return on_.contains(QString::fromLatin1(c)); }
    QSet<QString> resultado() const { return on_; }

private:
    QSet<QString> on_;
};

// Any other code, an empty one included, counts as not approved.
bool aprovadoOuVistado(const SituacaoDetalhe& s)
{
    return s.situacaoAprovacao == QLatin1String("A") || s.situacaoAprovacao == QLatin1String("V");
}

void empresaPorReplicacao(const SituacaoDetalhe& s, Controles& c) { c.poe(kEmpresa, !s.replicacao); }

// One step of the window's show.
struct Regra {
    const char* passo;
    std::function<void(const SituacaoDetalhe&, Controles&)> aplica;
};

// The rules run in this order on one shared set, and a later rule overrides an earlier one, so
// moving an entry changes the result. DBDateEdit1 shows it: whatever the earlier rules do with it,
// the last one sets it from emissaoHabilitada.
const std::vector<Regra>& regras()
{
    static const std::vector<Regra> r = {
        {"estado e aprovação",
         [](const SituacaoDetalhe& s, Controles& c) {
             // An insertion leaves here before the approval and replication tests, so the company
             // pair is opened whatever replicacao says.
             if (s.estado == EstadoTitulo::Insercao) {
                 c.liga({"RG_Origem", "DBEdit20", "b_Empresa", "DBEdit15", "B_Especie", "DBEdit1", "DBDateEdit2",
                         "DBDateEdit3", "DBEdit4", "b_indice", "DBEdit7", "DBEdit2", "b_Fornecedor"});
                 c.liga(kVinculos);
                 return;
             }
             // Without approval in use this step changes nothing, and the header stays locked for
             // the following rules to open.
             if (!s.aprovacaoEmUso)
                 return;
             if (!aprovadoOuVistado(s)) {
                 c.liga({"RG_Origem", "DBEdit15", "DBEdit1", "DBDateEdit2", "DBDateEdit3", "DBEdit4", "DBEdit7",
                         "DBEdit2", "AdrockDBCalcEdit4", "DBComboBox1", "DBDateEdit4"});
                 c.liga(kVinculos);
             } else if (s.origem != QLatin1String("P")) {
                 // An approved or "V" title of any origin but P is closed here, leaving DBEdit1
                 // and the memos open. With origin P the branch below opens the main fields
                 // instead.
                 c.desliga({"DBEdit13", "B_Local", "RG_Origem", "DBEdit15", "B_Especie", "DBDateEdit1", "DBDateEdit2",
                            "DBDateEdit3", "DBEdit4", "b_indice", "DBEdit7", "DBEdit2", "b_Fornecedor",
                            "AdrockDBCalcEdit4", "DBComboBox1", "DBDateEdit4"});
                 c.liga({"DBEdit1"});
                 c.liga(kMemos);
             } else {
                 c.liga({"RG_Origem", "DBEdit15", "B_Especie", "DBEdit1", "DBDateEdit2", "DBDateEdit3", "DBEdit4",
                         "b_indice", "DBEdit7"});
                 c.liga(kVinculos);
             }
             empresaPorReplicacao(s, c);
             if (aprovadoOuVistado(s))
                 c.poe(kDistribuicao, s.alteraDistribuicao);
         }},
        {"integração",
         [](const SituacaoDetalhe& s, Controles& c) {
             if (s.integracao)
                 c.liga({"RG_Origem"});
         }},
        {"AtivaDesativaControle",
         [](const SituacaoDetalhe& s, Controles& c) {
             // Both branches decide the company pair, RG_Origem, the distribution buttons, the
             // amounts and bank controls and the memos, so what earlier steps did to those is
             // replaced. DBEdit15, DBEdit2 and the due-date controls, among others, are set only
             // in the locked branch; in this one they keep the state the approval step left.
             if (s.ativaOuDesativa) {
                 empresaPorReplicacao(s, c);
                 c.liga({"DBEdit13", "B_Local", "RG_Origem", "B_Novo", "b_parcela", "DBEdit1", "b_Matricula",
                         "dbEdtTaxaBoleto"});
                 c.liga(kDistribuicao);
                 c.liga(kValoresEBanco);
                 c.liga(kMemos);
                 return;
             }
             c.desliga({"DBEdit13", "B_Local", "RG_Origem", "B_Novo", "dbEdtTaxaBoleto"});
             // Instalments stay available on a locked title; only the advance and invoice-tax
             // rules further down take b_parcela away.
             c.liga({"b_parcela"});
             c.poe(kDistribuicao, s.alteraDistribuicao);
             c.desliga(kValoresEBanco);
             empresaPorReplicacao(s, c);
             const Lista liberados = {"DBEdit15",     "B_Especie",   "DBEdit2", "b_Fornecedor", "DBDateEdit2",
                                      "DBDateEdit3",  "DBEdit7",     "AdrockDBCalcEdit4", "DBComboBox1",
                                      "DBDateEdit4",  "DBEdit1",     "b_Matricula"};
             // poe works both ways: without alteraTituloPagar these controls are closed even if
             // the approval step had opened them.
             c.poe(liberados, s.alteraTituloPagar);
             if (s.alteraTituloPagar) {
                 c.liga({"edmObservacao"});
                 c.desliga({"edmObservacaoPagEletronico"});
             } else {
                 c.desliga({"DBDateEdit1"});
                 c.desliga(kMemos);
             }
         }},
        {"METODO_C",
         [](const SituacaoDetalhe& s, Controles& c) {
             if (!s.metodoC)
                 return;
             const Lista local = {"DBEdit13", "B_Local"};
             // With recnoGravado the local and supplier controls open in any state, and the return
             // below then skips the due-date test.
             if (s.recnoGravado) {
                 c.liga(local);
                 c.liga({"DBEdit2", "b_Fornecedor"});
             }
             // An insertion passes this test but not the next, so its local pair keeps the state
             // of the step before. In an edit, 2 days to the original due date opens the pair,
             // while 1 day closes it unless situacaoGravada is "N".
             if (s.estado == EstadoTitulo::Consulta || s.recnoGravado)
                 return;
             // An integrated title keeps its local open; an edited one while
             // its original due date is more than a day away, or while the
             // stored title is not yet approved.
             if (s.estado == EstadoTitulo::Edicao)
                 c.poe(local, s.diasAteVencimentoOriginal > 1 || s.situacaoGravada == QLatin1String("N"));
         }},
        {"moeda com pagamentos",
         [](const SituacaoDetalhe& s, Controles& c) {
             // The amount is only ever narrowed here: if earlier steps closed DBEdit4 it stays
             // closed, even without payments. b_indice follows it whenever it was open.
             if (c.ligado("DBEdit4"))
                 c.poe({"DBEdit4", "b_indice"}, !s.possuiPagamentos);
             // The previous steps may have closed the company pair because of replication; an
             // insertion gets it back here.
             if (s.estado == EstadoTitulo::Insercao)
                 c.liga(kEmpresa);
         }},
        {"conversão",
         [](const SituacaoDetalhe& s, Controles& c) {
             if (s.origem == QLatin1String("O"))
                 c.desliga({"RG_Origem"});
         }},
        {"folha de pagamento",
         [](const SituacaoDetalhe& s, Controles& c) {
             if (s.origem != QLatin1String("L"))
                 return;
             // Closing both lists also closes the two memos, so the electronic-payment memo must
             // be opened after them. The buttons of kBotoes are not touched.
             c.desliga(kCabecalho);
             c.desliga(kDocumento);
             c.liga({"edmObservacaoPagEletronico"});
         }},
        {"adiantamento",
         [](const SituacaoDetalhe& s, Controles& c) {
             // No later rule reopens these four for origin A, so for an advance they end disabled.
             if (s.origem == QLatin1String("A"))
                 c.desliga({"RG_Origem", "DBEdit2", "b_Fornecedor", "b_parcela"});
         }},
        {"alteração com a lista na tela",
         [](const SituacaoDetalhe& s, Controles& c) {
             // Overrides what the approval and AtivaDesativaControle steps opened. The origin P
             // rule further down may open some of these again, so it has to stay after this one.
             if (s.estado == EstadoTitulo::Edicao && s.listaMostrada)
                 c.desliga({"DBEdit20", "b_Empresa", "DBEdit15", "B_Especie", "DBEdit1", "DBEdit2", "b_Fornecedor",
                            "DBDateEdit2", "DBDateEdit3", "DBEdit4", "b_indice", "DBEdit7", "DBEdit11", "RG_Origem",
                            "AdrockDBCalcEdit4", "DBDateEdit4"});
         }},
        {"tributação da nota de entrada",
         [](const SituacaoDetalhe& s, Controles& c) {
             if (!s.tributacaoEntrada)
                 return;
             c.desliga(kCabecalho);
             c.desliga(kDocumento);
             // Of the distribution buttons only b_modifica remains, so existing lines can be
             // changed but not added or removed. B_Novo keeps its state.
             c.desliga({"b_adiciona", "b_parcela", "b_exclui"});
             c.liga({"b_modifica"});
             c.liga(kMemos);
         }},
        {"habilita_origem_previsao",
         [](const SituacaoDetalhe& s, Controles& c) {
             // Applies to origin P in edit while the status is "N" or "V"; an "A" title is left as
             // it was. Coming after the lock for a shown list, it reopens the dates and header
             // fields closed there, but not the amount DBEdit4.
             if (s.estado != EstadoTitulo::Edicao || s.origem != QLatin1String("P") ||
                 !(s.situacaoAprovacao == QLatin1String("N") || s.situacaoAprovacao == QLatin1String("V")))
                 return;
             c.liga({"DBDateEdit2", "DBDateEdit3", "DBEdit7", "DBEdit1", "DBEdit15", "B_Especie", "RG_Origem"});
             c.liga(kMemos);
             c.liga(kDistribuicao);
         }},
        {"notas de entrada",
         [](const SituacaoDetalhe& s, Controles& c) {
             // Runs after the insertion rule that opens the company pair, so for origin M company
             // and supplier end closed in every state.
             if (s.origem == QLatin1String("M"))
                 c.desliga({"DBEdit20", "b_Empresa", "DBEdit2", "b_Fornecedor"});
         }},
        {"data de emissão",
         [](const SituacaoDetalhe& s, Controles& c) { c.poe({"DBDateEdit1"}, s.emissaoHabilitada); }},
    };
    return r;
}

QSet<QString> nomes(std::initializer_list<Lista> listas)
{
    QSet<QString> r;
    for (const Lista& l : listas)
        for (const char* c : l)
            r.insert(QString::fromLatin1(c));
    return r;
}

} // namespace

const QSet<QString>& controlesDoDetalhe()
{
    static const QSet<QString> todos = nomes({kCabecalho, kDocumento, kBotoes});
    return todos;
}

// None of these names is in controlesDoDetalhe, so controlesHabilitados never returns them.
const QSet<QString>& liberadosNaTributacao()
{
    static const QSet<QString> liberados = nomes({{"SpeedButton2", "SpeedButton3", "TabSheet5", "b_add_ocorrencia",
                                                   "b_del_ocorrencia"}});
    return liberados;
}

// Example for DBEdit4 on a title being viewed, origin M, status "A", approval in use,
// ativaOuDesativa true, with payments: it starts enabled, the approval step closes it,
// AtivaDesativaControle opens it through kValoresEBanco, and the payments rule closes it again.
// The result leaves it out, so it is disabled.
QSet<QString> controlesHabilitados(const SituacaoDetalhe& s)
{
    // As designed, the header is locked until a rule opens it; the rest is enabled.
    QSet<QString> inicial = controlesDoDetalhe();
    for (const char* c : kCabecalho)
        inicial.remove(QString::fromLatin1(c));
    // The rules work on a copy, so the static set behind controlesDoDetalhe is unchanged and each
    // call starts from the same state.
    Controles c(std::move(inicial));
    for (const Regra& r : regras())
        r.aplica(s, c);
    return c.resultado();
}

} // namespace kf::payables
