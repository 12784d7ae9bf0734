// The complementary ("C") and substitute ("S") boleto window of a receivable
// title: it proposes the new title's number, has the database package make
// the new title by conversion (and undo it), then prints the new title's
// boleto: the recorded one, the service's, or through the options dialog.
// The read-only view shows the new title.
//
// Decisions a reader might question:
// - The source title is read by its key, so the window depends on no
//   column list of the receivable windows (this folder stays below them).
// - The package blocks run inside a unit of work without their COMMIT:
//   committed on their own, or a savepoint of a transaction the window did
//   not start.
// - A lookup pick of the account edit takes the chosen account itself (its
//   key), so a number two accounts share is not asked about again.
// - The number split is a function over the text (DivideNumeroTitulo), table
//   tested, rather than a statement; the proposal loop is bounded so that a
//   package that formats every number alike cannot hang the window.
#pragma once

#include "core/forms/base_forms.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;

namespace kf::db {
class Query;
}
namespace kf::forms {
class TEdit;
class TcxDateEdit;
class TcxRadioGroup;
} // namespace kf::forms

namespace kf::boleto_issuing {

class TF_Titulo_Receber_Novo_Detalhe_Boleto;

// A title number split by the company's instalment separator.
struct NumeroTituloDividido {
    QString prefixo;
    QString sufixo;   // empty without a third separator
    qint64 parcela = 1;
    int fimParcela = -1;
};
NumeroTituloDividido DivideNumeroTitulo(const QString& numero, const QString& separador);

class TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza;

class TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar : public forms::TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar(QWidget* parent = nullptr);
    ~TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar() override;

    // Set by the caller before showing.
    QString v_origem_processo; // "C" or "S"
    double SequencialTituloOrigem = 0;

    double mora = 0, multa = 0;
    double NewCodBanco = 0, OldCodBanco = 0;
    double v_sequencial_conta_corrente = 0;
    QString v_numero_titulo;

    QLabel* txtCliente = nullptr;
    forms::TEdit* edtTitulo = nullptr;
    forms::TEdit* edtContaContabil = nullptr;
    QLabel* txtDescricaoContaContabil = nullptr;
    forms::TEdit* edtEspecieCobranca = nullptr;
    QLabel* txtDescricaoEspecieCobranca = nullptr;
    forms::TEdit* edtBanco = nullptr;
    QLabel* txtDescricaoBanco = nullptr;
    forms::TEdit* edtContaCorrente = nullptr;
    QLabel* txtDescricaoContaCorrente = nullptr;
    forms::TcxDateEdit* edtDataVencimento = nullptr;
    QLabel* txtValor = nullptr;
    forms::TcxRadioGroup* cxRadioGroupValor = nullptr; // "Aberto" VA, "Atualizado" VT
    QToolButton* B_Gravar = nullptr;
    // The lookups of the four edits (F3 in an edit clicks its button).
    QToolButton* btnContaContabil = nullptr;
    QToolButton* btnEspecieCobranca = nullptr;
    QToolButton* btnBanco = nullptr;
    QToolButton* btnContaCorrente = nullptr;

    // Read at showing: the detail's use of local companies and of the
    // unified chart of accounts.
    int nUtilizaEmpresaLocal = 0;
    int plano_contas_unificado = 0;

    db::Query* Q_TituloReceberGerado = nullptr;

    void FormShow(QObject* Sender) override;
    void B_GravarClick(QObject* Sender);
    void b_imprimeClick(QObject* Sender);
    void b_detalheClick(QObject* Sender);
    void cxRadioGroupValorClick(QObject* Sender);
    void edtEspecieCobrancaExit(QObject* Sender);
    void edtBancoEnter(QObject* Sender);
    void edtBancoExit(QObject* Sender);
    void edtContaCorrenteExit(QObject* Sender);
    void edtContaContabilExit(QObject* Sender);
    // A lookup button: its list, then the pick written and the edit's exit run.
    void ConsultaDoBotao(QToolButton* botao);
    // The accounts of the bank's agencies (limited to the source title's local
    // company and its branches when local companies are used); the value of
    // the 1-based result column of the chosen row, null when none was chosen.
    QVariant pesquisaContaCorrente(int colunaRetorno);

    // The first free number after the source title's.
    QString PropoeNumeroTitulo();
    // TIPO_REMESSA of the title's bank account.
    QString TipoParametrizacao(double titulo);

    // The server's date; tests replace it.
    std::function<QDate()> hoje;
    // How the options dialog is shown (exec by default); tests drive it.
    std::function<void(TF_Titulo_Receber_Novo_Detalhe_Boleto&)> exibeOpcoes;
    // How the read-only view is shown (exec by default).
    std::function<void(TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza&)> exibeVisualiza;

private:
    struct Origem;
    void grava();
    void desfaz();
    void reabreGerado();
    void estadoGravado(bool gravado);
    double chaveGerada() const;
    void mostraValor();
    QDate dataServidor() const;
    void escolheConta(const QVariant& conta);
    void limitaEmpresa(db::Query& q, const char* coluna) const;
    std::unique_ptr<Origem> origem_;
};

class TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza : public forms::TF_Consult_Form5 {
    Q_OBJECT
public:
    // Shows the current row of the generated-title query.
    TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza(db::Query& gerado, QWidget* parent = nullptr);
    // The read-only field of a caption ("Chave", "Valor" ...); null when none.
    QLineEdit* Campo(const QString& legenda) const;
};

} // namespace kf::boleto_issuing
