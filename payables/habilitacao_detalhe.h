// Which controls of the payable-title detail window are enabled, as a pure
// function of the title's situation: its state, the approval in use and its
// situation, the origin, whether the list is on screen, the caller's
// AtivaOuDesativa, the company's ALTERA_TITULO_PAGAR, data replication, a
// title generated from entry-invoice taxes, payments made and the emission
// window. The window applies the result to its controls by name; the rules
// are one table applied in the order of the window's show, so a later rule
// overrides an earlier one for the same control.
//
// Writable memos and read-only data edits count as enabled or not alike.
#pragma once

#include <QSet>
#include <QString>

namespace kf::payables {

enum class EstadoTitulo { Insercao, Edicao, Consulta };

struct SituacaoDetalhe {
    EstadoTitulo estado = EstadoTitulo::Insercao;
    bool ativaOuDesativa = true;    // the caller's AtivaOuDesativa
    bool aprovacaoEmUso = false;    // CONFIG_KEPRA.APROVACAO_PAGAMENTO = 1
    QString situacaoAprovacao = QStringLiteral("N");
    QString origem = QStringLiteral("D");
    bool listaMostrada = true;      // the list window is on screen
    bool alteraTituloPagar = false; // the company's ALTERA_TITULO_PAGAR <> 0
    bool replicacao = false;        // CONFIG_KEPRA.UTILIZA_REPLICACAO_DADOS = 1
    bool tributacaoEntrada = false; // SEQUENCIAL_TRIBUTACAO_ENTRADA filled
    bool alteraDistribuicao = false; // the employee's ALTERAR_DISTRIBUICAO <> 0
    bool possuiPagamentos = false;
    bool emissaoHabilitada = false; // habilitarDataEmissao of the list
    // Read from the stored title (none for a new one). Received through the
    // integration: DATA_INTEGRACAO and a non-zero NUMERO_RECNO_DATAFLEX.
    bool integracao = false;
    bool metodoC = false;           // CONFIG_KEPRA.CALCULO_FATURAMENTO = "METODO_C"
    bool recnoGravado = false;      // a non-zero NUMERO_RECNO_DATAFLEX
    QString situacaoGravada;        // its SITUACAO_APROVACAO
    // Whole days from the server's date to the row's DATA_VENCIMENTO_ORIGINAL
    // (0 without one).
    int diasAteVencimentoOriginal = 0;
};

// Every control the rules name, by its name in the window.
const QSet<QString>& controlesDoDetalhe();

// A title generated from an entry invoice's taxes is locked beyond the
// controls above: every other control of the header and of the tabs too.
// These are the tab controls the lock then leaves usable: the modality tab's
// "&Modifica" and "Excl&ui", the "Ocorrências" tab with its "Adiciona" and
// "Exclui" (the table keeps "b_modifica" and the memos).
const QSet<QString>& liberadosNaTributacao();

// The enabled ones for the situation.
QSet<QString> controlesHabilitados(const SituacaoDetalhe& s);

} // namespace kf::payables
