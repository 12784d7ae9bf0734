// The bulk instruction window: one bank instruction given to many receivable
// titles at once, in plain mode (the instruction register, opened by the
// host) or in return mode (opened by the goods-return wizard, reading the
// goods-return screen).
//
// Decisions a reader might question:
// - The window's state and operations live here apart from any widget: the
//   edits are plain members the caller (a view, the host's command, a test)
//   fills, and the two dialogs reach the user through hooks. The title list
//   is a real query; the pending list is a vector of typed rows, since it is
//   never written back by itself.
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
#include "receivables/instrucao_regras.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace kf::receivables {

class TelaDevolucaoMercadoria;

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

// An edit of the window as the operations see it.
struct EditInstrucao {
    QString Text;
    bool Enabled = true;
    bool ReadOnly = false;
    QString EditMask;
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

// The detail dialog over the pending row being added.
class TF_Instrucao_Titulo_Detalhe {
public:
    explicit TF_Instrucao_Titulo_Detalhe(TF_Instrucao_Titulo& janela) : janela_(janela) {}
    EditInstrucao Complemento; // bound to COMPLEMENTO
    QString Observacao;        // the memo, at most 1024 characters
    QDate Data;
    // On showing: DATA := the server's date, the complement focused.
    void FormShow();
    // The OK checks; false (after the message) keeps the dialog open.
    bool B_OKClick();

private:
    TF_Instrucao_Titulo& janela_;
};

class TF_Instrucao_Titulo : public QObject {
    Q_OBJECT
public:
    explicit TF_Instrucao_Titulo(QObject* owner = nullptr);
    ~TF_Instrucao_Titulo() override;

    bool devolucao = false;
    qint64 valor_total = 0; // cents
    TContaCorrente contaCorrenteSelecionada;
    QString sql_anterior_titulo, sql_apos_pesquisa, sql_apos_pesquisa2;

    db::Query Q_Titulo;
    std::vector<InstrucaoPendente> pendentes; // Q_Instrucao
    int pendenteAtual = -1;

    // Edits and labels.
    EditInstrucao Edit_Instrucao, Edit_Especie, Edit_Local, Edit_Conta;
    QString Label_Instrucao, Label_Especie, Label_Local, Label_Conta, Label_Banco, Label_Agencia, Label_Total;
    bool Panel_Conta = false; // the account panel's visibility
    qint64 empresa = 0;       // the company box (0 "<Todas>")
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
    bool B_Adiciona = false, B_Remove = false, B_Confirmar = false;
    // The instruction keys the last confirmation wrote.
    std::vector<qint64> chavesGravadas;
    // How many times the title list was rebuilt (once per Add).
    int reconstrucoes = 0;

    TF_Instrucao_Titulo_Detalhe detalhe;
    // Shows the detail dialog modally; true on OK. The default accepts the
    // dialog as filled, after its checks.
    std::function<bool(TF_Instrucao_Titulo_Detalhe&)> mostraDetalhe;
    // The account lookup over the given SQL, its "Chave"; null on cancel.
    std::function<QVariant(const QString& sql)> pesquisaConta;

    // The goods-return screen in return mode (defaults to F_DevolucaoMercadoria).
    TelaDevolucaoMercadoria* tela = nullptr;

    void FormShow();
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
};

extern TF_Instrucao_Titulo* F_Instrucao_Titulo;

// Predicado(operator, value) on a quoted column: the comparison with the
// value bound as :VALOR_PESQUISA ("Contendo" LIKE '%v%', "Iniciado" 'v%',
// "Finalizado" '%v', the others as the operator); the value (trimmed) comes
// back in valorLigado. An unknown operator is refused.
QString Predicado(const QString& coluna, const QString& operador, const QString& valor, QString& valorLigado);

} // namespace kf::receivables
