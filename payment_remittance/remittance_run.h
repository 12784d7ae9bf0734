// The remittance run shared by every generator: rebuild the items query,
// pre-check every item into the run's inconsistency log, stop with the
// inconsistency report, name the file (asking for another name while it
// exists), write it through a temporary file renamed when complete, check it
// and mark the batch as sent in one transaction. A generator supplies only
// its profile: its SQL tag, extension, its own item checks and its records.
//
// Decisions a reader might question:
// - The log rows carry the run's id, so another run's rows neither stop this
//   run nor get deleted by it, and the report shows this run's rows only.
// - A batch without items gives no file and a message of its own (the
//   generic generator's profile; a profile may instead end the run quietly
//   or write the file anyway).
// - Any error while writing leaves no file behind (the temporary file is
//   dropped) and reaches the caller with the path in its message; a file that
//   fails the check stays on disk and nothing is marked.
// - Marking the batch as sent is one transaction; if it fails the file is
//   removed, so a valid file never exists for an unmarked batch. The account's
//   parameter row must be updated exactly once.
// - The file goes to the path as given (no upper-casing); a directory stored
//   without its closing separator gets one.
// - In the existing-file loop, a batch answer (KF_BATCH=1) that is again the
//   existing file stops the run with a message (it cannot make the loop
//   endless); in the dialog the user is asked again.
// - A run stopped by inconsistencies deletes its own log rows once its report
//   has been shown (no other run reads them); they stay when the report
//   could not be shown, and its error is shown before the stop.
// - The items are ordered by the outer query (kind, then item key), after the
//   batch filter, so the file is the same on every run.
// - When the host's connection is already in a transaction, the marking runs
//   under a savepoint of it.
#pragma once

#include "host/host_windows.h"
#include "payment_remittance/remittance_common.h"
#include "payment_remittance/relatorio_log_remessa.h"
#include "payment_remittance/remittance_data.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>

#include <functional>

namespace kf::remittance {

// The clock of the runs (file name, header date and time); tests set a fixed one.
using Relogio = std::function<QDateTime()>;
void setRelogio(Relogio relogio); // empty restores the local clock
QDateTime agora();

// What the generator's writer works with: the records go to `linhas`, which
// the run hands on to the file whenever it grows large (commit()).
struct EscritaRemessa {
    TF_Enviar_Pagamento_Banco** formEnvio;
    TF_Enviar_Pagamento_Banco_Senha* formSenha;
    const ContaPagadora& conta;
    const PagamentoEnviado& pagamento;
    QDateTime momento;
    QByteArray linhas;
    QIODevice* arquivo;
    qint64 gravados = 0; // bytes handed to the file
    // Writes the buffered lines to the file.
    void commit();
};

// How a generator reads the CNPJ and CPF switch (CONFIG_KEPRA.VALIDAR_CNPJ_CPF)
// for the check of the supplier's number on the payable titles.
enum class VerificacaoCnpjCpf {
    Nunca,      // no check
    PorTitulo,  // on when the switch is 1; any other value, and none, leave it off (read once per run)
    ComoInteiro // read once as an integer: 1 is on; an empty value fails the run with the conversion error
};

// The check that the item's modality is filled, and its wording.
enum class VerificacaoModalidade {
    TodasAsLinhas,              // every row: "Modalidade de pagamento inválida ou não preenchida!"
    SoTitulos,                  // the same on payable titles ("D") only
    LancamentoNosTitulosETodas, // titles also get "Modalidade/Lançamento ...", before the generator's own checks
    SoLancamento                // every row, "Modalidade/Lançamento de pagamento inválida ou não preenchida!" only
};

// What a batch without items gives.
enum class SemItens {
    Mensagem,                // a message of its own and a silent stop, before the pre-checks
    EncerraAntesDoDiretorio, // the run ends quietly before the directory test
    EncerraAposNome,         // the run ends quietly once the file name is settled (after the existing-file loop)
    Escreve                  // the records are written in any case
};

// Everything in which one generator's run differs from another's. The
// defaults are the generic CNAB 240 generator's.
struct PerfilGerador {
    QString tag = QStringLiteral("/*PRG #7863*/"); // SQL comment on the pre-check, log and marking statements
    QString extensao = QStringLiteral(".REM");
    QString mensagemGerado = QStringLiteral(" gerado !"); // after "Arquivo " and the path
    // Empties the log before anything else. The log is kept per run, so this
    // deletes only this run's rows (none at the start): every run starts clean.
    bool esvaziaLog = false;
    VerificacaoCnpjCpf verificaCnpjCpf = VerificacaoCnpjCpf::Nunca;
    VerificacaoModalidade verificaModalidade = VerificacaoModalidade::TodasAsLinhas;
    // The modality check runs before the generator's own checks (otherwise after them).
    bool modalidadeAntesDasProprias = true;
    SemItens semItens = SemItens::Mensagem;
    // The password dialog's ValorTotalArquivo becomes the items' VALOR_TOTAL
    // when the file is opened (the generator then adds to ValorTotalGerado
    // what it writes); otherwise it stays 0.
    bool valorTotalDosItens = false;
    // The directory is refused only when empty as stored (a blank one is taken
    // as it is); otherwise also when blank or when the parameter row is missing.
    bool diretorioSoVazio = false;
    // The generator's own checks of one item (after the common ones); the
    // date is the run's today.
    std::function<void(const ItemRemessa&, const ContaPagadora&, const PagamentoEnviado&, const QDate&, LogRemessa&)>
        verificaItem;
    // Writes the records, keeping the totals of the password dialog and
    // estado().QtdeDetalhesGerados.
    std::function<void(EscritaRemessa&)> escreve;
};

// The run. Ends normally (file generated and marked, or rejected by the
// check), with kf::Abort after a message of its own, or with an error.
void executaRemessa(TF_Enviar_Pagamento_Banco** formEnvio, TF_Enviar_Pagamento_Banco_Senha* formSenha,
                    const PerfilGerador& perfil);

// Restores Q_Arquivo's SQL, optionally with a batch filter, sets its
// parameters from Q_Pagamento and opens it.
void abreItens(TF_Enviar_Pagamento_Banco& envio, const QString* modalidade = nullptr, const QString* finalidade = nullptr);

// The preview of the inconsistency report, its labels set and its query
// ready. The default renders it to a PDF in the remittance directory in batch
// mode (KF_BATCH=1; the path goes to stderr), and otherwise shows it in the
// report preview window.
using PreviewRelatorio = std::function<void(TF_Relatorio_Log_Remessa_Pagfor&)>;
void setPreviewRelatorio(PreviewRelatorio preview); // empty restores the default

// The path the default batch preview wrote last (empty when none).
QString ultimoRelatorioPdf();

} // namespace kf::remittance
