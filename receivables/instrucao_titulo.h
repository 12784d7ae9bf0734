// The bulk instruction window: one bank instruction given to many receivable
// titles at once, in plain mode (the instruction register, opened by the
// host) or in return mode (opened by the goods-return wizard, reading the
// goods-return screen).
//
// Decisions a reader might question:
// - The window's operations read and write its real controls (the edits, the
//   labels, the buttons, the account panel), so a user, the host's command and
//   a test all drive the same widgets. The two record dialogs and the account
//   lookup are shown through replaceable functions (mostraDetalhe,
//   pesquisaConta) whose defaults open the real dialogs: the host's batch
//   command and the tests fill the dialog's controls instead.
// - The pending rows are kept as a vector of typed rows, which the operations
//   read and write; the cached dataset Q_Instrucao (shaped by a one-row query
//   on DUAL, never written back) holds the same rows for the pending grid and
//   is refilled from the vector after every change, once per Add or Remove.
// - The titles chosen for Add are those selected in the title grid; the grid's
//   selection is read only while the user moves in it, never while the
//   window walks the list itself.
// - Confirm is one unit of work: its own transaction in plain mode, a
//   savepoint inside the goods-return screen's transaction in return mode.
//   Any failing statement of any row leaves none of the confirmation and the
//   pending list as it was, so confirming again writes each row once.
// - The pending keys, the key lists and the account query's bank and company
//   are bound, never written into the statement; a search value is bound too
//   and its column must be one of the title list's.
// - Remove removes the current pending row alone and subtracts its value.
// - After No in the closing check only the instructions linked to this goods
//   return are withdrawn, with their links.
#pragma once

#include "core/db/query.h"
#include "core/forms/base_forms.h"
#include "receivables/instrucao_controles.h"
#include "receivables/instrucao_regras.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace kf::receivables {

class TelaDevolucaoMercadoria;

} // namespace kf::receivables

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QRadioButton;
class QToolButton;

namespace kf::forms {
class TDBGrid;
class TMemo;
} // namespace kf::forms

namespace kf::receivables {

// One bank account loaded by key.
class TContaCorrente {
public:
    double sequencialContaCorrente = 0;
    double numeroConta = 0;
    double codigoBanco = 0;
    QString descricaoConta, nomeBanco, codigoAgencia, nomeAgencia;

    // Reads the account of the key; without a row every field is cleared.
    void carregaDados(double chave);
    void limpaDados();
    double getSequencialContaCorrente() const { return sequencialContaCorrente; }
};

// One instruction added and not yet confirmed.
struct InstrucaoPendente {
    qint64 titulo = 0;
    QString numeroTitulo, numeroTituloBanco, favorecido;
    QDate vencimento;
    qint64 valor = 0; // cents
    qint64 codigoInstrucao = 0;
    QString descricaoInstrucao;
    QDate data;
    QString complemento;
    QString observacao;
    std::optional<qint64> especieCobranca;
    qint64 contaCorrente = 0;
};

class TF_Instrucao_Titulo;

// The detail dialog over the pending row being added: "Data" (disabled),
// "Complemento" and "Observação" (at most 1024 characters).
class TF_Instrucao_Titulo_Detalhe : public forms::TFilter {
    Q_OBJECT
public:
    explicit TF_Instrucao_Titulo_Detalhe(TF_Instrucao_Titulo& janela);
    QDateEdit* DBDateEdit1 = nullptr; // bound to DATA
    EditInstrucao* Complemento = nullptr; // bound to COMPLEMENTO
    forms::TMemo* Observacao = nullptr;   // bound to OBSERVACAO
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QDate Data;
    // On showing: DATA := the server's date, the complement focused.
    void FormShow();
    // The OK checks; false (after the message) keeps the dialog open.
    bool B_OKClick();
    // Shows the dialog modally; true when it was left with OK.
    bool Executa();

private:
    void B_OKClick(QObject* Sender) override;
    TF_Instrucao_Titulo& janela_;
};

class TF_Instrucao_Titulo : public forms::TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Instrucao_Titulo(QWidget* parent = nullptr);
    ~TF_Instrucao_Titulo() override;

    bool devolucao = false;
    qint64 valor_total = 0; // cents
    TContaCorrente contaCorrenteSelecionada;
    QString sql_anterior_titulo, sql_apos_pesquisa, sql_apos_pesquisa2;

    db::Query Q_Titulo;
    std::vector<InstrucaoPendente> pendentes;
    db::Query Q_Instrucao; // the pending rows as the grid shows them
    int pendenteAtual = -1;

    // The instruction, the charge species and its account.
    EditInstrucao *Edit_Instrucao = nullptr, *Edit_Especie = nullptr, *Edit_Local = nullptr, *Edit_Conta = nullptr;
    QToolButton *B_Instrucao = nullptr, *B_Especie = nullptr, *B_Local = nullptr, *B_Conta = nullptr;
    QLabel *Label_Instrucao = nullptr, *Label_Especie = nullptr, *Label_Local = nullptr, *Label_Conta = nullptr,
           *Label_Banco = nullptr, *Label_Agencia = nullptr, *Label_Total = nullptr;
    QFrame* Panel_Conta = nullptr; // shown for a charge-species change to a "CO" species
    QComboBox* ComboBox_Empresa = nullptr; // "E&mpresa": 0 "<Todas>", then the permitted companies
    qint64 empresa = 0;       // the company box's code
    // The search controls; each writes the member below it when changed.
    QComboBox *ComboBox_Campo = nullptr, *ComboBox_Operador = nullptr;
    forms::TEdit* Edit_Pesquisa = nullptr;
    QRadioButton *RadioButton_Maiusculas = nullptr, *RadioButton_Minusculas = nullptr, *RadioButton_Identico = nullptr;
    QCheckBox *CheckBox_Periodo = nullptr, *CheckBox_PastasFechadas = nullptr, *CheckBox_Especie = nullptr;
    QRadioButton *RadioButton_Vencimento = nullptr, *RadioButton_Emissao = nullptr;
    QDateEdit *DateEdit_Inicial = nullptr, *DateEdit_Final = nullptr;
    EditInstrucao* Edit_EspecieTitulo = nullptr;
    QToolButton* B_EspecieTitulo = nullptr;
    QLabel* Label_EspecieTitulo = nullptr;
    QToolButton *B_Pesquisar = nullptr, *B_PesquisarIncluir = nullptr, *B_SelecionarTodos = nullptr;
    QToolButton *B_Adiciona = nullptr, *B_Remove = nullptr, *B_Confirmar = nullptr;
    QAction *Adiciona1 = nullptr, *Remove1 = nullptr;
    forms::TDBGrid* DBGrid_Titulo = nullptr;  // the title list, several rows selectable
    forms::TDBGrid* DBGrid_Instrucao = nullptr; // the pending list (Q_Instrucao)
    // The search.
    QString campoPesquisa, operadorPesquisa = QStringLiteral("Contendo"), textoPesquisa;
    enum class Caixa { Maiusculas, Minusculas, Identico } caixa = Caixa::Maiusculas;
    // "Período" ("Vencimento" or "Emissão") and "Todos os Títulos de Pastas
    // Fechadas" (with "Espécie"): the base query of the search.
    bool periodo = false, porEmissao = false;
    QDate dataInicial, dataFinal;
    bool pastasFechadas = false, filtraEspecie = false;
    QString especieTitulo;
    // Titles selected in the grid (their "Chave"); the current title is the
    // list's current row.
    std::set<qint64> selecionados;
    // The instruction keys the last confirmation wrote.
    std::vector<qint64> chavesGravadas;
    // How many times the title list was rebuilt (once per Add).
    int reconstrucoes = 0;

    TF_Instrucao_Titulo_Detalhe detalhe;
    // Shows the detail dialog; true on OK. The default shows it modally.
    std::function<bool(TF_Instrucao_Titulo_Detalhe&)> mostraDetalhe;
    // The account lookup over the given SQL, its "Chave"; null on cancel. The
    // default is the SQL lookup.
    std::function<QVariant(const QString& sql)> pesquisaConta;

    // The goods-return screen in return mode (defaults to F_DevolucaoMercadoria).
    TelaDevolucaoMercadoria* tela = nullptr;

    void FormShow(QObject* Sender) override;
    void FormShow() { FormShow(this); }
    // The F3 lookups of the instruction, the species and the title species.
    void PesquisaInstrucao();
    void PesquisaEspecie();
    void PesquisaEspecieTitulo();
    // "Selecionar &Todos": every title of the list selected, the first current.
    void SelecionarTodos();
    // Closing: in return mode only when the closing check lets it.
    void closeEvent(QCloseEvent* event) override;
    // Leaving the instruction edit.
    void SaiInstrucao();
    // Leaving the species edit.
    void SaiEspecie();
    void VerificaEmpresaLocal(bool pesquisa);
    bool VerificaContaCorrente(bool pesquisa);
    // The permitted instructions the lookup offers (with the company's limit).
    QString SqlPesquisaInstrucao() const;
    // The search ("&Pesquisar") and the list's rebuild.
    void Pesquisar();
    // "Pesquisar e &Incluir": the search's titles join key list 0, the list
    // shows every title gathered so, and the titles just found are added.
    void PesquisarEIncluir();
    void Montar_SQL_Titulo();
    void OrdenaTitulosPorColuna(const QString& coluna);
    void Adiciona();
    void Remove();
    void Confirmar();
    // The closing check in return mode; true when the window may close.
    bool PodeFechar();

    // The return-mode proposal of the instruction by the species' electronic flag.
    static QString ParametroProposto(int tipo, int extensao, bool quebraPeso, bool cobrancaEletronica);

    const InstrucaoCobranca* instrucaoDoDetalhe() const { return instrucaoDetalhe_ ? &*instrucaoDetalhe_ : nullptr; }
    bool variosSelecionados() const { return selecionados.size() >= 2; }

private:
    void criaControles();
    void criaGrades();
    void ligaPesquisa();
    void abreEmpresas();
    void mostraPendentes();
    void leSelecao();
    // A chosen value into the edit, then its leave check; a cancel changes nothing.
    static void escolhe(EditInstrucao* edit, const QVariant& valor, const std::function<void()>& sai);
    TelaDevolucaoMercadoria& telaAtual() const;
    InstrucaoCobranca instrucaoDigitada();
    void abreTitulos();
    InstrucaoPendente pendenteDoTitulo() const;
    std::optional<qint64> complementoProposto() const;
    void novoPendente(const InstrucaoCobranca& instrucao);
    void posta(InstrucaoPendente linha);
    void atualizaBotoes();
    void gravaPendente(const InstrucaoPendente& p, bool temEspecie);
    void recalculaMultaMora(const InstrucaoPendente& p);
    void limpaAposConfirmar();
    QString chavesPendentes() const;
    QString baseEscolhida() const;
    QString clausulaPesquisa();
    void ligaParametros(db::Query& q);

    std::optional<InstrucaoCobranca> instrucaoDetalhe_;
    QString valorPesquisa_;
    InstrucaoPendente linhaNova_;
    qint64 parametroLimite_ = 0;
    bool temLimite_ = false;
    // Set while the window moves in the title list itself.
    bool andando_ = false;
    db::Query Q_Empresa;
};

extern TF_Instrucao_Titulo* F_Instrucao_Titulo;

// Predicado(operator, value) on a quoted column: the comparison with the
// value bound as :VALOR_PESQUISA ("Contendo" LIKE '%v%', "Iniciado" 'v%',
// "Finalizado" '%v', the others as the operator); the value (trimmed) comes
// back in valorLigado. An unknown operator is refused.
QString Predicado(const QString& coluna, const QString& operador, const QString& valor, QString& valorLigado);

} // namespace kf::receivables
