// The boleto tab of the receivable-title detail: the buttons' enabling
// rule, the supplier restriction, the invoice-state check every boleto
// action runs first, "Visualiza" and the interactive "Atualizar". The tab
// mounts itself on the detail's PaginaBoletos through the page hooks, so the
// detail's own files carry only the call of MontaAbaBoleto.
//
// Also here: the receivable side of the boleto windows (ReceberBoleto),
// installed by InstalaBoletoReceber at load, and InsereInconsistencia.
#pragma once

#include "boleto_issuing/boleto_complementar.h"
#include "boleto_issuing/emissao_janela.h"

#include <QObject>

#include <functional>
#include <QString>

class QPlainTextEdit;
class QToolButton;
class QWidget;

namespace kf::forms {
class TDBGrid;
}

namespace kf::db {
class Query;
}

namespace kf::receivables {

class TF_Titulo_Receber_Novo_Detalhe;

// What the enabling rule reads of a title.
struct EstadoBotoesBoleto {
    bool temEspecieCobranca = false;
    bool temNotaSaida = false;
    QString calculoFaturamento; // ConfigKepra("CALCULO_FATURAMENTO")
    QString tipoEspecie;        // TIPO of the charge species
    QString origem;             // the title's ORIGEM
};
// The five buttons are enabled together when any of the rule's cases holds.
bool BotoesBoletoHabilitados(const EstadoBotoesBoleto& estado);

// Returns when the title may have boletos; otherwise, in batch mode raises
// the invoice message, interactively shows it and stops silently.
void VerificaSituacaoNota(double titulo, bool lote);

// The title has receipt history: the detail's write-offs (Q_Baixa, its five
// sources: receipts, cheque and invoice receipts, those awaiting approval,
// the title settled directly) hold a row; Q_Baixa is reopened for the title.
bool PossuiHistoricoRecebimento(TF_Titulo_Receber_Novo_Detalhe& detalhe, double titulo);
// Q_InstrucaoValor: an instruction that changes the title's value
// (CAMPO_MODIFICACAO "V", TIPO_COMPLEMENTO "N", ATUALIZA_TITULO 1) on a title
// that already has a boleto, so its boleto no longer shows its value.
bool PossuiInstrucaoValor(double titulo);
extern const char* const kValorModificado;

// One inconsistency row of the title, in the caller's unit of work.
void InsereInconsistencia(double titulo, const QString& mensagem);

// Installs the receivable windows' side of the boleto windows.
void InstalaBoletoReceber();

class AbaBoleto : public QObject {
    Q_OBJECT
public:
    explicit AbaBoleto(TF_Titulo_Receber_Novo_Detalhe& detalhe);

    QWidget* pnlBotoesBoleto = nullptr;
    QToolButton* btnVisualizaBoleto = nullptr; // "Visualiza"
    QToolButton* btnEnvia = nullptr;           // "Envia"
    QToolButton* btnNovoBoleto = nullptr;      // "Atualizar"
    QToolButton* btnSubstituirBoleto = nullptr; // "Substituir"
    QToolButton* btnComplementar = nullptr;    // "Complementar"
    db::Query* qryTituloReceberBoleto = nullptr;
    // The title's boletos, newest first: "Origem", "Criação", "Usuário",
    // "Valor Boleto" and "Justificativa" (the key hidden).
    forms::TDBGrid* GradeBoletos = nullptr;
    // The justification of the grid's row in a read-only memo popping up
    // over its cell (a double click or Enter on the "Justificativa" cell).
    QPlainTextEdit* MostraJustificativa(int linha);

    // The page-change steps of the tab.
    void HabilitaBotoes();
    void RestringeBoletoSupplier();
    // Why "Atualizar" stays disabled for the list's current title once
    // HabilitaBotoes ran for it (the supplier restriction or the enabling
    // rule), in the words a batch records; empty when it is enabled.
    QString RecusaNovoBoleto() const;

    void btnVisualizaBoletoClick();
    void btnNovoBoletoClick();
    void btnComplementarClick();
    void btnSubstituirBoletoClick();

    // Opens the complementary ("C") or substitute ("S") boleto window for the
    // title once the checks pass (AbreJanelaComplemento unless replaced).
    using CriaComplemento = std::function<void(TF_Titulo_Receber_Novo_Detalhe&, const QString& origem)>;
    static CriaComplemento& abreComplemento();

private:
    double titulo() const;
    void habilitaPainel(bool habilita);
    void criaGradeBoletos(QWidget* pagina);
    TF_Titulo_Receber_Novo_Detalhe& detalhe_;
    QWidget* popupJustificativa_ = nullptr;
    QPlainTextEdit* memoJustificativa_ = nullptr;
};

// The complementary or substitute boleto window over the list's current
// title, shown modally (through exibicaoComplemento) and released; the
// detail's tabs are refreshed afterwards, also after an error.
void AbreJanelaComplemento(TF_Titulo_Receber_Novo_Detalhe& detalhe, const QString& origem);
using ExibeComplemento = std::function<void(boleto_issuing::TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar&)>;
ExibeComplemento& exibicaoComplemento();

// The PEFIN "Visualiza" of the item: refused while its remittance is open;
// otherwise the item's boleto is rendered and shown, and nothing of the
// generated title stays.
void VisualizaBoletoPefin(TF_Titulo_Receber_Novo_Detalhe& detalhe, double idItem);
// How the PEFIN boleto is handed to the user (the issuing window's default
// when empty); tests record.
boleto_issuing::LancadorArquivo& visualizacaoPefin();

// Mounts the tab on the detail (once, at its creation); owned by the detail.
AbaBoleto* MontaAbaBoleto(TF_Titulo_Receber_Novo_Detalhe& detalhe);
// The tab of a detail (null before MontaAbaBoleto).
AbaBoleto* AbaBoletoDe(const TF_Titulo_Receber_Novo_Detalhe& detalhe);

} // namespace kf::receivables
