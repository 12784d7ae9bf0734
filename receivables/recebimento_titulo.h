// The receipt window ("Liquidação de Títulos"): the open titles of a
// selection, the write-off type, "Baixar" with its hand-over by kind, and the
// receipts already made with their two cancellations and the change of their
// accounts. The bank receipt window and the receipt detail dialog are in
// recebimento_banco.h.
//
// Decisions a reader might question:
// - The work table WORK_RECEBIMENTO is a temporary table of the session (ON
//   COMMIT PRESERVE ROWS), created when the session has none and never
//   dropped, so no other window's rows and no pending work of the connection
//   are touched by creating a window. Each window takes a key of its own
//   (ID_JANELA), and every statement on the table names it: two windows of
//   one session keep their own rows. Every work table of the receipts follows
//   this rule (tabelaTrabalho*).
// - Key lists (the titles gathered by key or number, the titles received)
//   reach SQL through bound values only: the key-list table or the window key.
// - Money is integer cents. Rates (DESCONTO, a percentage with two decimals)
//   are hundredths, and a discount is rounded half away from zero, as the
//   work table's two-decimal column rounds it.
// - Each cancellation is one unit of work: a transaction of its own in plain
//   mode, a savepoint in the open transaction in return mode (or whenever
//   the host holds one); a failure undoes the cancellation alone.
// - Cancelling is refused again in its handlers unless the user's
//   CANCELAR_LIQUIDACAO is 1, whatever the buttons show.
// - The kinds "C" and "V" hand over to the cheque and conversion windows
//   through InstalaRecebimentoCheque/InstalaRecebimentoConversao, "Imprime"
//   to the promissory notes through InstalaImpressaoPromissoria and
//   "Detalhes" to the receivable detail window through InstalaDetalheTitulo;
//   with nothing installed the window says so and stops.
// - The company boxes are plain combo boxes filled from Q_Empresa and
//   Q_Local (code as the item's data); the open titles' multiple selection
//   is the grid's own row selection.
#pragma once

#include "core/db/query.h"
#include "core/forms/base_forms.h"
#include "core/forms/data_controls.h"
#include "core/forms/grid.h"
#include "receivables/titulo_receber_lista.h"

#include <QDate>
#include <QToolButton>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QTabWidget;

namespace kf {
class TF_PesquisaGlobal;
}

namespace kf::receivables {

// The financial parameters of a company that a receipt reads.
struct ParametrosRecebimento {
    // Account numbers (KEPRA_FIS.CONTA_CONTABIL.CONTA) of REC_ACRESCIMO1,
    // REC_ACRESCIMO2, REC_DESCONTO1, REC_DESCONTO2; 0 when none is named.
    qint64 contaAcrescimo1 = 0, contaAcrescimo2 = 0, contaDesconto1 = 0, contaDesconto2 = 0;
    bool acrescimo1Multa = false, acrescimo1Mora = false;
    bool acrescimo2Multa = false, acrescimo2Mora = false;
    bool desconto1DescontoAte = false, desconto1Abatimento = false;
    bool desconto2DescontoAte = false, desconto2Abatimento = false;
};

// The open-title row a work row is proposed from.
struct TituloAberto {
    qint64 chave = 0;
    int empresa = 0;
    int empresaLocal = 0;
    QString numero;
    qint64 cliente = 0;
    qint64 valorAberto = 0;     // cents
    qint64 valorAtualizado = 0; // cents
    qint64 valorMulta = 0;      // cents
    qint64 valorMora = 0;       // cents
    qint64 abatimento = 0;      // cents
    int diasAtraso = 0;
    qint64 descontoCentesimos = 0; // DESCONTO in hundredths of a percent
    QDate dataDesconto;            // null: no discount date
};

// One row of the work table.
struct LinhaTrabalho {
    qint64 titulo = 0;
    qint64 movimento = 1; // SEQUENCIAL_MOVIMENTO_BANCARIO; 1 while entered
    qint64 cheque = 1;    // SEQUENCIAL_CHEQUE_PRE; 1 while entered
    int tipoBaixa = 0;
    qint64 bruto = 0, liquido = 0, acrescimo1 = 0, acrescimo2 = 0, desconto1 = 0, desconto2 = 0; // cents
    // Account numbers the user sees (0 or null: none) and the keys resolved from them.
    QVariant contaCa1, contaCa2, contaCd1, contaCd2;
    QVariant chaveCa1, chaveCa2, chaveCd1, chaveCd2;
    QDate data;
    QString observacao;
};

// The proposal for a title on base date `base` (steps 1 to 6; the caller
// posts it). Overdue titles get fine and interest as the switches say; the
// percentage discount up to and including DATA_DESCONTO; the rebate always.
LinhaTrabalho PropoeLinha(const TituloAberto& titulo, const ParametrosRecebimento& parametros, const QDate& base,
                          int tipoBaixa);

// Cents as exact decimal text ("-12.34"), the form amounts are bound in.
QString TextoCentavos(qint64 centavos);

// Reads the parameters of a company; nullopt-like false when it has no row.
bool LeParametrosRecebimento(int empresa, ParametrosRecebimento& parametros);

// The key of an accounting account number for a local company (the company
// itself or a head company it is a branch of); null when none or number 0.
QVariant ResolveContaContabil(const QVariant& numero, int empresaLocal);

// The session's work table of the receipts.
// Makes sure the session has it (creating it outside any transaction when it can).
void tabelaTrabalhoGarante();
// A new window key, unique in the process.
qint64 tabelaTrabalhoNovaJanela();
void tabelaTrabalhoEsvazia(qint64 janela);
void tabelaTrabalhoInsere(qint64 janela, const LinhaTrabalho& linha);
void tabelaTrabalhoAtualiza(qint64 janela, const LinhaTrabalho& linha);
void tabelaTrabalhoExclui(qint64 janela, qint64 titulo);
std::vector<LinhaTrabalho> tabelaTrabalhoLinhas(qint64 janela);

// A receipt row of the second tab.
struct LinhaBaixa {
    QDate data;
    QString especie, documento, historico;
    qint64 valor = 0;                // cents
    qint64 recebimentoFatura = 0;    // SEQUENCIAL_RECEBIMENTO_FATURA (or the conversion key)
    qint64 titulo = 0;               // TITULO
    qint64 movimentoBancario = 0;    // MOVIMENTO_BANCARIO
    qint64 chequePre = 0;            // CHEQUE_PRE
    int tipoBaixa = 0;
    // Over the whole list, as every row carries them ("Valor Total", "Quantidade").
    qint64 valorTotal = 0;
    int quantidadeTotal = 0;
    enum class Tipo { Titulo, Movimento, Cheque, Conversao };
    Tipo tipo() const;
};

// What the second tab offers for a receipt row: the lower list's buttons.
struct BotoesBaixa {
    bool modifica = false;
    bool cancelarTitulo = false; // "Cancelar" of the receipt's titles
    bool imprime = false;        // the promissory notes of a conversion
};
BotoesBaixa BotoesDaBaixa(const LinhaBaixa& baixa, int permiteCancelar);

// A new post-dated cheque row as the cheque window inserts it, with the
// defaults this window gives it.
struct ChequePre {
    qint64 sequencial = 0;
    QString tipoPessoa;
    int empresa = 0, empresaLocal = 0;
    qint64 numeroCobranca = 0;
    QDate data;
    qint64 representante = 0;
    QVariant contaCorrente;               // SEQUENCIAL_CONTA_CORRENTE
    QString codigoEspecie, descricaoEspecie;
    // Typed by the user, resolved before the row is posted.
    QString codigoBanco, codigoAgencia;
    QVariant agencia;                     // SEQUENCIAL_AGENCIA
    QVariant especieTitulo;               // SEQUENCIAL_ESPECIE_TITULO
};

class TF_Recebimento_Titulo;
// What a kind's window does with the receipt's work rows.
using RecebimentoPorTipo = std::function<void(TF_Recebimento_Titulo& janela)>;
// The hand-over points of "C" and "V" (an empty function uninstalls).
void InstalaRecebimentoCheque(RecebimentoPorTipo recebimento);
void InstalaRecebimentoConversao(RecebimentoPorTipo recebimento);
// The hand-over point of "Imprime": the promissory notes of a conversion.
using ImpressaoPromissoria = std::function<void(TF_Recebimento_Titulo& janela, qint64 conversao)>;
void InstalaImpressaoPromissoria(ImpressaoPromissoria impressao);
// "Detalhes": shows the receivable detail window of the list's current
// title, read only; the list was opened on that title and is released by the
// caller afterwards. Installed where the detail window is built.
using DetalheTituloReceber = std::function<void(TF_Titulo_Receber_Novo& lista)>;
void InstalaDetalheTitulo(DetalheTituloReceber detalhe);

// F3 in `campo` clicks `botao` while it is enabled (the lookup convention).
void LigaF3(QWidget* campo, QToolButton* botao);
// Runs `acao` when `tecla` is pressed in `campo` (the key is then consumed).
void LigaTecla(QWidget* campo, int tecla, std::function<void()> acao);
// The global lookup dialog; refused with a message when the library's
// global dialogs are not installed.
TF_PesquisaGlobal& PesquisaGlobal();
// The condition on KEPRA_FIS.CONTA_CONTABIL's CODIGO_EMPRESA for a local
// company: the company itself or a company it is a branch of.
QString CondicaoContaDaEmpresaLocal(int empresaLocal);

class TF_Recebimento_Titulo : public forms::TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Recebimento_Titulo(QWidget* parent = nullptr);
    ~TF_Recebimento_Titulo() override;

    bool devolucao = false;
    bool devolucao_integral = false;
    QString v_tipo_baixa;
    int permite_cancelar = 0;
    QDate v_data_base;
    QString sql_anterior;
    QString sql_anterior_titulo;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // "Títulos Pendentes"
    QWidget* TabSheet2 = nullptr; // "Títulos Liquidados"

    // First tab: the selection.
    forms::TComboBox* DBLookupComboBox3 = nullptr; // "Empresa" (Q_Empresa, 0 = all)
    forms::TComboBox* DBLookupComboBox1 = nullptr; // "Local" (Q_Local)
    forms::TcxDateEdit* DataBase = nullptr;
    forms::TComboBox* ComboBox1 = nullptr; // "Chave", "Número Título", "Cliente", "Período", "Código Barras", "Representante"
    forms::TEdit* Edit1 = nullptr;         // key
    forms::TEdit* Edit4 = nullptr;         // number or bank number
    forms::TEdit* Edit2 = nullptr;         // client or representative code
    QToolButton* b_cliente = nullptr;
    QLabel* Label2 = nullptr;              // its name
    QLabel* Label_Mes = nullptr;
    forms::TEdit* Edit_Mes = nullptr;      // month, 0 to 12
    forms::TcxDateEdit* DateEdit1 = nullptr; // period
    forms::TcxDateEdit* DateEdit2 = nullptr;
    QToolButton* b_executa = nullptr;
    forms::TDBGrid* DBGrid1 = nullptr;     // the open titles
    forms::TEdit* Edit3 = nullptr;         // write-off type code
    QToolButton* b_tipobaixa = nullptr;
    QLabel* Label_TipoBaixa = nullptr;
    QToolButton* b_baixar = nullptr;
    QToolButton* b_detalhes = nullptr;
    QAction* ExecutaConsulta1 = nullptr;   // F9

    // Second tab: the receipts made.
    forms::TcxDateEdit* DateEdit3 = nullptr;
    forms::TcxDateEdit* DateEdit4 = nullptr;
    forms::TComboBox* ComboBox_TipoBaixa = nullptr; // Q_Tipo_Baixa, "<Todos>" = 0
    QToolButton* SpeedButton1 = nullptr;
    forms::TDBGrid* DBGrid2 = nullptr;     // Q_Baixa
    QLabel* Label_ValorTotal = nullptr;
    QLabel* Label_Quantidade = nullptr;
    QToolButton* b_cancelar = nullptr;
    QToolButton* b_modifica = nullptr;
    QToolButton* B_Imprime = nullptr;
    forms::TDBGrid* DBGrid3 = nullptr;     // the titles of the chosen receipt
    QToolButton* SpeedButton2 = nullptr;   // "Cancelar" of a title

    db::Query* Q_Titulo_Aberto = nullptr;
    db::Query* Q_Empresa = nullptr;
    db::Query* Q_Local = nullptr;
    db::Query* Q_Tipo_Baixa = nullptr;
    db::Query* Q_Baixa = nullptr;
    db::Query* Q_Recebimento_Fatura = nullptr;
    db::Query* Q_Recebimento = nullptr;
    db::Query* Q_Recebimento_Titulo_Cheque = nullptr;
    db::Query* Q_Recebimento_Conversao = nullptr;
    // The work rows of this window (cached updates through Upd_Recebimento_Titulo).
    db::Query* Q_Recebimento_Titulo = nullptr;
    db::UpdateSQL Upd_Recebimento_Titulo;
    forms::TDataSource* DS_Recebimento_Titulo = nullptr;

    qint64 chaveJanela() const { return janela_; }
    // The boxes' companies: "Empresa" (0 = all) and "Local".
    int Empresa() const;
    int Local() const;
    // Chooses a company in a box by its code (the user's pick).
    static void EscolheEmpresa(QComboBox* caixa, int codigo);

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void ComboBox1Change(QObject* Sender);
    // Key (Edit1) or number / bank number (Edit4) left or Insert pressed.
    void Edit1Exit(QObject* Sender);
    void Edit4Exit(QObject* Sender);
    // The steps behind them: a title added by key, by number or by bank number.
    void InsereChave(qint64 chave);
    void InsereNumero(const QString& numero);
    void Edit2Exit(QObject* Sender);
    void b_clienteClick(QObject* Sender);
    void b_executaClick(QObject* Sender);
    void Reativa_Sql();
    // The box "Local" closed or left: the box "Empresa" follows it, unless
    // the focus goes to one of the date edits.
    void DBLookupComboBox1Exit(bool focoEmData);
    // The base date entered and left: another date refreshes the open titles.
    void DataBaseEnter(QObject* Sender);
    void DataBaseExit(QObject* Sender);
    // Validates the type in Edit3; false when "Baixar" stays disabled.
    bool Edit3Exit(QObject* Sender);
    void b_tipobaixaClick(QObject* Sender);
    void b_baixarClick(QObject* Sender);
    void b_detalhesClick(QObject* Sender);
    void PageControl1Change(QObject* Sender);

    // The rows selected in the open-titles grid, by key, in the list's order.
    QList<qint64> TitulosSelecionados() const;
    // Selects the open titles with these keys (as the user picks them).
    void SelecionaTitulos(const QSet<qint64>& chaves);
    // The grid takes several rows ("B", "C", "V") or one ("D", "F", "N").
    bool MultiSelecao() const;

    // The local company as the receipt uses it (return mode: the current title's).
    int EmpresaLocal() const;
    // The open title at the current row.
    TituloAberto TituloAtual() const;

    // The receipts of the second tab (SpeedButton1 runs it from the period edits).
    std::vector<LinhaBaixa> LeBaixas(const QDate& inicial, const QDate& final, int tipoBaixa);
    void SpeedButton1Click(QObject* Sender);
    // The receipt row scrolled: its lower list and buttons.
    void Q_BaixaAfterScroll();
    // The current receipt row of Q_Baixa.
    LinhaBaixa BaixaAtual() const;
    // "Cancelar" of the receipts grid (asks first): the current row, or the one given.
    void b_cancelarClick(QObject* Sender);
    void b_cancelarClick(const LinhaBaixa& baixa);
    // "Cancelar" of a receipt's title: takes the title out of a bank-movement receipt.
    void SpeedButton2Click(QObject* Sender);
    void SpeedButton2Click(qint64 movimento, qint64 titulo);
    // "Modifica": the four account keys of a posted receipt row, from account numbers.
    // "Modifica" of the second tab: the receipt detail dialog over the posted
    // receipt row, its amounts read only.
    void b_modificaClick(QObject* Sender);
    void b_modificaClick(const LinhaBaixa& baixa, qint64 titulo, const QVariant& ca1, const QVariant& ca2,
                         const QVariant& cd1, const QVariant& cd2);
    void B_ImprimeClick(QObject* Sender);

    // The defaults of a new cheque row for the account number typed in the
    // cheque window; false (with "Número de Conta Corrente Inválido !") when
    // no account has that number.
    bool NovoChequePre(const QString& numeroConta, ChequePre& cheque) const;
    // Before a cheque row is posted: its agency and species keys (Null when none).
    static void ResolveChequePre(ChequePre& cheque);
    // The number of cheques listed before a new one (v_total_cheques_inserido).
    double v_total_cheques_inserido = 0;

    // The receipt's work rows (of this window, entered now).
    std::vector<LinhaTrabalho> LinhasTrabalho() const;
    // Reopens the work-row dataset on this window's rows, with its stored SQL
    // and update object (the work table holds the current receipt only).
    void AbreLinhasTrabalho();

private:
    void criaPrimeiraAba();
    void criaSegundaAba();
    void criaDados();
    void mostraCriterio();
    void abreTitulos(const QString& linhaExtra);
    void listaChaves();
    LinhaTrabalho escreveLinha(const TituloAberto& titulo, const ParametrosRecebimento& parametros);
    QVariant chaveConta(const QVariant& numero, int empresaLocal);
    void resolveContas(db::Dataset& linha);
    void recebimentoUnico(const ParametrosRecebimento& parametros);
    void recebimentoMultiplo(const ParametrosRecebimento& parametros);
    void recebimentoBanco(qint64 total, int quantidade, const QString& numero);
    void verificaEspecieCobranca(const QList<qint64>& titulos);
    void verificaPermissaoCancelar() const;
    void abreListaInferior(const LinhaBaixa& baixa);
    int tipoBaixa() const;
    qint64 codigo() const;

    qint64 janela_ = 0;
    QList<qint64> clausula_in_titulo_;
    QString linhaExtra_;
    bool tiposAbertos_ = false;
    // The update object of "Modifica": the four account keys of the receipt table.
    db::UpdateSQL updModifica_;
    // Account keys resolved during one receipt, by (number, local company).
    QHash<QPair<qint64, int>, QVariant> contas_;
};

// The live receipt window (null when none).
extern TF_Recebimento_Titulo* F_Recebimento_Titulo;

} // namespace kf::receivables
