// The receivable-title detail window ("Detalhes do Título a Receber"): the
// record window of one title. It never holds a dataset of its own: it edits
// the current row of the list's Q_Titulo_Receber through the record-form
// base, and the list's record rules run on posting. One instance lives per
// list window and is shown again for every title, so a control that no
// showing step sets keeps the state the previous showing left.
//
// Decisions a reader might question:
// - Showing is a table of named steps run in order; an error ends the table
//   at its step, the steps before keep their effect.
// - The edit profiles are a table of controls by profile; the two notes of
//   the locked profile and the company's replication lock are steps of their
//   own after the table.
// - The tabs are pages with a name each (PaginaDocumento, ...). Work that
//   fills a page registers its steps for it (RegistraPassoPagina); the page
//   change handler runs the steps of the page shown, in registration order.
//   Side queries of the pages (write-offs, instructions, ...) register the
//   same way for the reopening step of showing (RegistraConsultaAba).
// - Q_Baixa, Q_Bordero and Q_Comentario are the window's; their statements
//   and the tabs that show them are the history tabs' (detalhe_abas.h).
// - The goods-return wizard is made through CriaAssistente in the
//   constructor and released with the window; titulo_devolucao is read
//   through TituloDevolucao() only.
// - The header fields' lookups and exits live in detalhe_campos.cpp; the
//   pieces built apart (approval request, instalments, follow-up window,
//   inconsistency window) are mounted in detalhe_montagem.cpp.
#pragma once

#include <memory>

#include "core/db/query.h"
#include "core/forms/detail_grid.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class QLabel;
class QTabWidget;
class QToolButton;

namespace kf::forms {
class TDataSource;
class TDBEdit;
class TDBDateEdit;
class TcxDBRadioGroup;
} // namespace kf::forms

namespace kf::receivables {

class TF_Titulo_Receber_Novo;
class TF_DevolucaoMercadoriaAssistente;
class SolicitacaoAprovacao;
class TF_GerarParcelasContasReceber;
class TF_Acompanhamento_Titulo_Receber;
class TF_Instrucao_Titulo_Aba;
class AbasDoDetalhe;
class DetalheDoTitulo;

// The edit profiles of a shown title.
enum class PerfilEdicao { Insercao, Completo, SemDireito, Previsao, Travado };

// The origin items (caption, stored value) by UTILIZA_ACADEMICO.
QList<QPair<QString, QString>> itensOrigem(bool academico);

class TF_Titulo_Receber_Novo_Detalhe : public forms::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Titulo_Receber_Novo_Detalhe(TF_Titulo_Receber_Novo& lista);
    ~TF_Titulo_Receber_Novo_Detalhe() override;

    // ---- window state
    bool ImpressaoBoletoPelaTelaTituloReceber = false;
    bool vErroHomologacao = false;
    bool vMostrouTelaImpressaoBoleto = false;
    double OldCodBanco = 0, NewCodBanco = 0;
    double mora = 0, multa = 0;
    int gerou_parcela = 0;
    int gerou_abatimento_integral = 0;
    int plano_contas_unificado = 0;
    int nUtilizaEmpresaLocal = 0;
    QString numero;

    // ---- side queries
    db::Query* Q_Parametros = nullptr;
    db::Query* Q_Parametro = nullptr;
    db::Query* Q_Documento = nullptr;
    db::Query* Q_Baixa = nullptr;
    db::Query* Q_Bordero = nullptr;
    // The day's exchange rate and quotation of the title's index (VALOR_CAMBIO,
    // COTACAO_HOJE), read by the value exit.
    db::Query* Q_Cotacao = nullptr;
    // The title's comments, newest first, and the follow-up window made for
    // them at every showing.
    db::Query* Q_Comentario = nullptr;
    forms::TDataSource* Ds_Comentario = nullptr;
    forms::TDataSource* Ds_Titulo = nullptr;

    // ---- pieces mounted on the window
    SolicitacaoAprovacao* Aprovacao = nullptr;
    TF_GerarParcelasContasReceber* F_GerarParcelas = nullptr;
    TF_Instrucao_Titulo_Aba* AbaInstrucoes = nullptr;
    // The history tabs: write-offs, borderô, observations, comments,
    // commissions, cancelled write-offs, conversions (detalhe_abas.h).
    AbasDoDetalhe* Abas = nullptr;
    QPointer<TF_Acompanhamento_Titulo_Receber> F_Acompanhamento;

    // ---- header and "Documento" controls
    forms::TDBEdit* edtChave = nullptr; // CHAVE, read-only
    forms::TDBEdit* DBEdit1 = nullptr;  // NUMERO_TITULO
    forms::TDBEdit* DBEdit2 = nullptr;  // CODIGO_CLIENTE
    forms::TDBEdit* DBEdit3 = nullptr;  // CODIGO_EMPENHO
    forms::TDBEdit* DBEdit4 = nullptr;  // VALOR
    forms::TDBEdit* DBEdit5 = nullptr;  // MULTA
    forms::TDBEdit* DBEdit6 = nullptr;  // MORA_DIARIA
    forms::TDBEdit* DBEdit7 = nullptr;  // DESCONTO
    forms::TDBEdit* DBEdit8 = nullptr;  // ID_ESPECIE_COBRANCA
    forms::TDBEdit* DBEdit9 = nullptr;  // DESPESAS
    forms::TDBEdit* DBEdit11 = nullptr; // CODIGO_EMPRESA_LOCAL
    forms::TDBEdit* DBEdit12 = nullptr; // CODIGO_ESPECIE
    forms::TDBEdit* DBEdit13 = nullptr; // CODIGO_INDICE
    forms::TDBEdit* DBEdit14 = nullptr; // CODIGO_CLIENTE_EMITENTE
    forms::TDBEdit* DBEdit15 = nullptr; // CODIGO_OBJETO_CUSTO
    forms::TDBEdit* DBEdit16 = nullptr; // CODIGO_REPRESENTANTE
    forms::TDBEdit* DBEdit17 = nullptr; // NUMERO_CONTA
    forms::TDBEdit* DBEdit27 = nullptr; // CODIGO_BANCO
    forms::TDBEdit* DBEdit30 = nullptr; // CODIGO_EMPRESA
    forms::TDBEdit* edtCedente = nullptr; // CODIGO_CEDENTE
    forms::TDBEdit* edtBancoCorrespondente = nullptr; // BANCO_CORRESPONDENTE
    forms::TDBEdit* edtContaCorrespondente = nullptr; // NUMERO_CONTA_CORRES
    forms::TDBEdit* edtNotaSaida = nullptr;   // NOTA_SAIDA
    forms::TDBEdit* edtEspecieNota = nullptr; // ESPECIE_NOTA
    forms::TDBEdit* edtSerieNota = nullptr;   // SERIE_NOTA
    forms::TDBDateEdit* AdrockDBDateTimeEdit1 = nullptr; // DATA_EMISSAO
    forms::TDBDateEdit* AdrockDBDateTimeEdit2 = nullptr; // DATA_VENCIMENTO_ORIGINAL
    forms::TDBDateEdit* AdrockDBDateTimeEdit3 = nullptr; // DATA_VENCIMENTO
    forms::TDBDateEdit* AdrockDBDateTimeEdit4 = nullptr; // DATA_DESCONTO
    forms::TcxDBRadioGroup* AdrockDBRadioGroup1 = nullptr; // ORIGEM
    QToolButton *b_cliente = nullptr, *b_empenho = nullptr, *b_representante = nullptr, *b_objeto_custo = nullptr,
                *B_Especie = nullptr, *b_Especie_Cobranca = nullptr, *b_indice = nullptr, *b_banco = nullptr,
                *b_empresa = nullptr, *b_Local = nullptr, *b_emitente = nullptr, *btnCedente = nullptr,
                *b_conta_corrente = nullptr, *b_parcela = nullptr, *B_EnviarAprovacao = nullptr;
    QLabel* LabelCifra = nullptr; // the index's currency symbol beside the values
    QLabel *Label4 = nullptr, *Label5 = nullptr, *Label32 = nullptr, *LabelConta = nullptr, *LabelCotacaoDia = nullptr,
           *LabelObjetoCusto = nullptr;
    QWidget* Panel8 = nullptr;               // correspondent bank
    QWidget* pnlSituacaoAprovacao = nullptr; // approval state
    QWidget* Pnl_ComissaoConversao = nullptr;

    // ---- pages
    QTabWidget* PageControl1 = nullptr;
    QWidget* PaginaDocumento = nullptr;        // "Documento"
    QWidget* PaginaNegociacao = nullptr;       // "Negociação"
    QWidget* PaginaObservacoes = nullptr;      // "Observações"
    QWidget* PaginaComentarios = nullptr;      // "Comentários"
    QWidget* PaginaInstrucoes = nullptr;       // "Instruções"
    QWidget* PaginaBoletos = nullptr;          // "Boleto"
    QWidget* PaginaLucrosPerdas = nullptr;     // "Lucros e Perdas"
    QWidget* PaginaHistorico = nullptr;        // "Histórico Recebimento"

    using Passo = std::function<void()>;
    // Work of other pieces run at the end of a named showing step (the
    // receipt summary, the instruction locks, the boleto list, the approval
    // display, the supplier restriction...).
    void EstendePasso(const QString& nomePasso, Passo extra);
    // Whether the title holds an instruction whose type changes the field
    // ("T" discount, "L" local company); none until the instruction tab says.
    std::function<bool(const QString& campo)> PossuiInstrucaoCampo = [](const QString&) { return false; };
    // A step run each time the page becomes the shown one.
    void RegistraPassoPagina(QWidget* pagina, Passo passo);
    // A page query reopened on showing with the title key (parameter CHAVE).
    void RegistraConsultaAba(db::Query* consulta);
    // A step run at every page change, whichever page is shown: before the
    // page's own steps when `antes`, else after them.
    void RegistraPassoTodasPaginas(Passo passo, bool antes = false);
    // The page change handler: the steps for every page and those of the
    // shown page.
    void PageControl1Change();

    // The goods-return wizard this window holds, and its flag.
    TF_DevolucaoMercadoriaAssistente* Assistente() const;
    bool TituloDevolucao() const;

    // ---- handlers
    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, forms::TCloseAction& Action) override;
    void FormDestroy(QObject* Sender);
    void B_NovoClick(QObject* Sender) override;
    void B_SairClick(QObject* Sender) override;
    // The observation lines with the title (the history tabs' save).
    void B_GravaClick(QObject* Sender) override;
    // The account lookup: a chosen account's key, number and name.
    void b_conta_correnteClick();
    // The accounts of the title's bank (and local company, when accounts go
    // by it) in the lookup; the chosen row's column (1-based), null when
    // cancelled.
    QVariant pesquisaContaCorrente(int colunaRetorno);

    void DBEdit2Exit();  // client
    void DBEdit3Exit();  // commitment / accounting account
    void DBEdit27Enter();
    void DBEdit27Exit(); // bank
    void DBEdit30Exit(); // company
    void DBEdit11Exit(); // local company
    void DBEdit17Change();
    void DBEdit17Exit(); // account number
    void edtCedenteExit();
    void DBEdit16Exit(); // representative
    void DBEdit12Exit(); // title species
    void DBEdit8Exit();  // charge species
    void DBEdit13Exit(); // currency index
    void DBEdit4Exit();  // value
    void DBEdit7Enter();
    void DBEdit7Exit();  // discount
    void AdrockDBDateTimeEdit2Exit(); // due date as issued
    void DBEdit14Exit(); // issuing client
    void DBLookupComboBox3Exit(); // profit/loss index
    void AdrockDBRadioGroup1Change();
    // The lookup of a field's button: the pick list, then the field's exit.
    void ConsultaDoBotao(QToolButton* botao);
    void b_parcelaClick();

    // ---- routines
    void FocaPrimeiroCampo();
    // The control FocaPrimeiroCampo focuses (null when none can take it).
    QWidget* PrimeiroCampoEditavel() const;
    void HabilitaDataEmissao();
    void LimpaContaCorrente();
    QString BuscaCifraMoeda(const QVariant& codigoMoeda) const;
    void AtualizaBotaoAprovacao();
    void PintaSituacaoAprovacao();
    // The index's quotation today (1 without a row).
    double BuscaCotacaoIndice(const QVariant& indice) const;
    void MostraPaineisMoeda(bool visivel);
    void AjustaDataDesconto();
    // The unlocked (insert) profile with true, the locked one with false.
    void HabilitaCamposTitulo(bool habilita);
    void AplicaPerfil(PerfilEdicao perfil);
    PerfilEdicao PerfilDoTitulo() const;
    void AtualizaTituloReceber();
    void RecarregaTituloReceber(int);

    // Hooks of the list's record rules.
    void ReabreParametro();
    void MostraPainelCorrespondente();
    void TravaEmpresaReplicada();
    void OpcoesOrigemNaEdicao();

    // A caller that only shows the title (the payables approval) switches
    // every control off; showing then changes no control's state until
    // LigaControles.
    void DesligaControles();
    void LigaControles();

    // The names of the showing steps, in order (for tests and traces).
    QStringList PassosExibicao() const;
    // Editable: enabled and not read-only (a lookup button: enabled).
    static bool Editavel(const QWidget* controle);

    TF_Titulo_Receber_Novo& Lista() const { return lista_; }

private:
    struct PassoNomeado {
        const char* nome;
        void (TF_Titulo_Receber_Novo_Detalhe::*passo)();
    };
    static const std::vector<PassoNomeado>& passosExibicao();

    void criaControles();
    void criaPaginas();
    void ligaEventos();
    // The header fields' handlers, lookups and F3 keys (detalhe_campos.cpp).
    void ligaCampos();
    // The approval request, the instalments, the follow-up and the
    // inconsistency window (detalhe_montagem.cpp).
    void montaPecas();
    // The instruction tab on PaginaInstrucoes (detalhe_instrucoes.cpp).
    void montaInstrucoes();
    void criaAcompanhamento();
    void reabreCotacao();
    QString itemOrigem() const;

    // The showing steps.
    void iniciaEstado();
    void leConfiguracao();
    void abreDocumentoEParametros();
    void focoInicial();
    void contaContabilDoTitulo();
    void painelCorrespondente();
    void reabreAbas();
    void resumoRecebimento();
    void cnpjDoCliente();
    void paginaDocumentoEHandlers();
    void abaLucrosPerdas();
    void desconto();
    void perfil();
    void bancoDaEspecie();
    void zeraGeracoes();
    void numeroDataflex();
    void emitente();
    void campoConta();
    void cotacaoDia();
    void indiceComBaixas();
    void rotulosMoeda();
    void empresaEAdiantamento();
    void lembraConta();
    void itensDeOrigem();
    void empresaLocal();
    void focoEditavel();
    void boletosEParametrosVenda();
    void romaneio();
    void dataEmissaoEAprovacao();
    void perfilDeAprovacao();
    void recolheComissao();

    db::Dataset& titulo() const;
    bool editando() const;
    bool inserindo() const;
    QVariant config(const char* coluna) const;
    void editavel(QWidget* controle, bool sim, const QColor& corTravado);
    void habilita(QWidget* controle, bool sim);
    QList<QWidget*> botoesOrigem() const;

    TF_Titulo_Receber_Novo& lista_;
    std::unique_ptr<DetalheDoTitulo> detalheInstrucoes_;
    QPointer<TF_DevolucaoMercadoriaAssistente> assistente_;
    void extensoes(const char* nomePasso);
    QHash<QWidget*, std::vector<Passo>> passosPagina_;
    std::vector<Passo> passosAntes_, passosDepois_;
    QHash<QString, std::vector<Passo>> extensoes_;
    std::vector<db::Query*> consultasAba_;
    bool mostrando_ = false;
    bool desligado_ = false;
};

// The list's reopening of its current title (a new record numbered "-1"),
// then the detail window opened on that record; nothing when the title is
// not found.
void ReabreTituloNoDetalhe(TF_Titulo_Receber_Novo& lista);

// The detail window of the list created last (null when none lives).
extern TF_Titulo_Receber_Novo_Detalhe* F_Titulo_Receber_Novo_Detalhe;

} // namespace kf::receivables
