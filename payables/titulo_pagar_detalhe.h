// The payable-title detail window ("Título Pagar Detalhe"): the record window
// of the list's current title. Its header and "Documento" controls are bound
// to the list's DS_TituloPagar; its tabs are named containers that the tabs
// of later work (modality, costs, instalments, occurrences, attachments,
// history) fill. What the show does and what a page change does are step
// tables: each step has a name, and later work adds its own steps by an
// explicit call (never at load time), after a named step or at the end.
//
// Decisions a reader might question:
// - The enabling of the controls is the pure rule table of
//   habilitacao_detalhe.h, applied by control name. A title generated from
//   an entry invoice's taxes also locks every other control of the header
//   and of the tabs (TravaTributacao, the show's and a page change's last
//   step), whatever tab made it; the next show gives them back.
// - The origin items are data (value and caption), seven or eight by
//   UTILIZA_ACADEMICO; the group's radio buttons are named "RG_Origem_" +
//   value.
// - A title without CODIGO_INDICE is in the national currency: its history
//   summary is laid out and summed as national.
// - The history summary's values are those the history tab read (its
//   Q_Resumo and Q_Baixa); the window reads them again only through it.
#pragma once

#include "core/forms/data_controls.h"
#include "core/forms/detail_grid.h"
#include "payables/habilitacao_detalhe.h"
#include "payables/trava_controles.h"

#include <QDate>

#include <functional>
#include <memory>
#include <vector>

class QGroupBox;
class QTabWidget;

namespace kf::payables {

class TF_Titulo_Pagar;

// One step of the show or of a page change.
struct PassoDetalhe {
    QString nome;
    std::function<void()> executa;
};

// The origin items of RG_Origem in order: "MTADPCOL", without "C" when the
// academic module is off.
QString origensDoGrupo(bool academico);

class TF_GerarParcelasContasPagar;

class TF_Titulo_Pagar_Detalhe : public forms::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Titulo_Pagar_Detalhe(TF_Titulo_Pagar& lista, QWidget* parent = nullptr);

    bool AtivaOuDesativa = true;
    int gerou_parcela = 0;
    // CONFIG_KEPRA.PLANO_CONTAS_UNIFICADO, read at every show.
    int plano_contas_unificado = 0;
    QToolButton* b_parcela = nullptr;
    QGroupBox* RG_Origem = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTabWidget* pgcObservacao = nullptr;
    // The tab containers by name (TabSheet1 "Documento" ... tbsHistoricoAprovacao).
    QWidget* Aba(const QString& nome) const;

    // The steps, in order; FormShow runs PassosShow, a page change
    // PassosPagina of that tab's name and then those of "*".
    std::vector<PassoDetalhe> PassosShow;
    std::vector<std::pair<QString, PassoDetalhe>> PassosPagina;
    // Adds a show step after the one named `depoisDe` (at the end when empty
    // or unknown).
    void AdicionaPassoShow(const PassoDetalhe& passo, const QString& depoisDe = {});
    void AdicionaPassoPagina(const QString& aba, const PassoDetalhe& passo);
    // Other work mounted on every detail window made from now on
    // (installed by an explicit call, never at load time).
    static std::vector<std::function<void(TF_Titulo_Pagar_Detalhe&)>>& Montadores();

    void FormShow(QObject* Sender) override;
    void PageControl1Change(int indice);

    // The situation the enabling rules read, from the list's current row.
    SituacaoDetalhe Situacao() const;
    void AtivaDesativaControle();
    // The origin items other than "Outras Despesas" disabled for a D or P
    // title while the list is on screen (the eighth item keeps its state).
    void desabilita_origem_avulso();
    void habilita_origem_previsao();
    // A title generated from an entry invoice's taxes
    // (SEQUENCIAL_TRIBUTACAO_ENTRADA): every control of the header and of
    // the tabs beyond the enabling table's is locked, then those of
    // liberadosNaTributacao() enabled. Run last in the show and in a page
    // change, and by a tab that sets its own buttons again; the next show
    // gives the controls back first. Nothing for any other title.
    void TravaTributacao();
    // The current title was generated from an entry invoice's taxes.
    bool TituloDaTributacao() const;
    // The origin options after a save or when an edit starts: "Conversão"
    // (or, with the academic module, the item after it) off unless the title
    // is a conversion, which disables the whole group; "Adiantamento" off;
    // then desabilita_origem_avulso.
    void OpcoesDeOrigem();
    // The list's after-post steps that concern this window: an entry
    // invoice's cost lines, the company locked by replication, the origin
    // options.
    void DepoisDeGravar();
    // The item's own state (the group as a whole may be disabled).
    bool OrigemHabilitada(const QString& valor) const;

    // The origin group (titulo_pagar_detalhe_origem.cpp). The checked item
    // follows ORIGEM; on a change of the value the "Emissão" label and
    // TabSheet6 show for M, T and A, the contract for T (no exchange
    // contract) and the document for C.
    void MostraOrigem();
    // A click on the item of `valor`: TabSheet6 and the company field by the
    // item, the rules' MudaOrigem (the invoice question), DefineLocalCobranca;
    // a No puts oldOrigem back and focuses the group, a T focuses the contract.
    void RG_OrigemClick(const QString& valor);
    // Item index of the origin before the last click.
    int oldOrigem = -1;

    // True after the user answered No to saving on close.
    bool nao_gravou = false;
    QWidget* pnlFechamentoCambio = nullptr;

    // Saving the title: the goods-return path posts and applies and keeps
    // editing (Gravar of the rules), any other the rules' save in its unit of
    // work. Refused without the update right for an edited title.
    void Grava() override;
    // Number and species required, then the save and the close.
    void B_GravaClick(QObject* Sender) override;
    // The current title's cost lines generated and checked, then the base's
    // save and new row.
    void B_NovoClick(QObject* Sender) override;
    // The pending-changes question (Yes/No only in the goods-return path),
    // the minimum due term, then the restore of the controls.
    void FormClose(QObject* Sender, forms::TCloseAction& Action) override;

    // The default payment local of the user for entry-invoice titles.
    void DefineLocalCobranca();
    // The exchange-closing panel: shown for a title in a foreign currency;
    // hidden, its date and value cleared.
    void AjustaFechamentoCambio();

    // Field exits that belong to the window (the amount exits are the
    // rules'). Each refusal shows its message and stops (Abort).
    void SaiEmpresa();
    void SaiLocal();
    void SaiNumero();
    void SaiBanco();
    void SaiMoeda();
    // "G&erar Parcelas" (detalhe_parcelas_pagar.cpp).
    void b_parcelaClick();
    TF_GerarParcelasContasPagar* F_GerarParcelas = nullptr;
    void SaiVencimentoOriginal();
    void SaiVencimento();
    void SaiValor();
    void SaiContrato();
    void SaiTipoDesconto();
    void SaiTaxaBoleto();

    // A lookup of the header or "Documento" fields: its button, the field's
    // control, the field written and how the dialog is asked.
    struct Pesquisa {
        QString botao, controle, campo;
        bool global5;        // TF_PesquisaGlobal5 (SQL text), else TF_PesquisaGlobal
        QString sql;
        int campoResultado;  // 1-based
        int campoPadrao, operadorPadrao;
        bool palavra;        // word search
        bool saida = true;   // the field's exit runs after a choice
    };
    static const std::vector<Pesquisa>& Pesquisas();
    // Asks the dialog (the global lookup dialogs; a test may replace it);
    // a null answer is a cancelled lookup.
    std::function<QVariant(const Pesquisa&)> PerguntaPesquisa;
    // The button's click (F3 in its field while the button is enabled):
    // focus the field, ask, write the choice and run the field's exit. A
    // cancelled lookup changes nothing. The contract, enrolment and favoured
    // lookups list what belongs to the title's supplier or company: their
    // codes go into the dialog's text as integers read from the row (the
    // dialog takes SQL text alone; nothing typed reaches it). The favoured
    // party needs the supplier first ("Informe o Fornecedor!").
    void Pesquisar(const QString& botao);

    // The rate of an index at the server's date (1 without a row).
    static double ValorIndiceHoje(const QVariant& indice);
    // CIFRA of an index (empty without one).
    static QString CifraMoeda(const QVariant& indice);

    // The payment summary of "Histórico Pagamento" (Panel3 on TabSheet3,
    // placed by whoever lays that tab out): the quotation and foreign panels
    // only for a title in a foreign currency.
    QWidget* Panel3 = nullptr;
    void AjustaPaineisMoeda(bool estrangeira);
    // Its currency captions and foreign rows for the title (the
    // configuration and the foreign currencies it was paid in).
    void MostraMoedasDoResumo();
    // Its values: settled in the national and in each foreign currency
    // (DBTextNacional, DBText27, DBText15) and what is open (DBText11).
    void ValoresDoResumo();

private:
    void criaControles();
    void passosPadrao();
    void avisoPedidoCheque();
    void legendaNotaEntrada();
    void rotuloEmissao();
    void focaPrimeiroCampo();
    void cotacaoDoDia();
    void paginaDoHistorico();
    void paginaDoFavorecido();
    void abaDeAprovacao();
    void valoresDaDevolucao();
    void itensDeOrigem();
    void abaDeConversao();
    // The tab visible only when the statement (bound :CHAVE) gives a row.
    void abaComLinhas(const char* aba, const QString& sql);
    void barraDeContratos();
    void tabelaDeRateio();
    void coresDosCampos();
    void criaResumo();
    bool moedaEstrangeira() const;
    void aplicaHabilitacao();
    void habilitaOrigens(const QString& valores, bool ligado);
    void ligaSaidas();
    void ligaOrigem();
    QString origemDoTitulo() const;
    std::unique_ptr<forms::TDataLink> ligacaoOrigem_;
    QString origemMostrada_;
    void ligaPesquisas();
    QVariant perguntaAoDialogo(const Pesquisa& p);
    void focaERecusa(const char* controle);
    bool editando() const;
    bool prazoMinimoRecusado();
    void restauraControles();

    TF_Titulo_Pagar& lista_;
    QString origens_;
    // What TravaTributacao locked, given back at the next show.
    TravaDeControles travaTributacao_;
};

} // namespace kf::payables
