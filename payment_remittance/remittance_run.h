// The remittance run shared by every generator: refuse a batch already sent,
// rebuild the items query, pre-check every item into the run's inconsistency
// log, stop with the inconsistency report, refuse a batch whose records the
// layout cannot number, name the file (asking for another name while it
// exists), write it as an unnamed file, check it, and mark the batch as sent
// and name the file in one unit. A generator supplies only its profile: its
// SQL tag, extension, its own item checks and its records.
//
// Decisions a reader might question:
// - A batch is sent once. Its SITUACAO is read when the run starts (a batch
//   already "E" is refused before anything is written) and again, locked
//   (SELECT ... FOR UPDATE), inside the marking unit, whose update touches
//   only a row not yet "E": of two runs of one batch at once, one marks and
//   the other is refused.
// - The marking unit takes its locks and runs its updates first, then links
//   the file under its name, then commits: a run stopped before the commit
//   leaves no file under a sendable name (the file is unnamed until linked)
//   and one whose commit fails removes the name it gave. No lock is held
//   across a dialog: the unit ends before any message is shown.
// - The names of one payment date are given one unit at a time: the unit
//   holds a transaction-level advisory lock keyed by the payment date
//   (KEPRA_FIN.PKG_REMESSA) and reads the date's number again under it, so
//   two batches of one date get two numbers. The final name is created by a
//   link that replaces nothing; when something has the name already, the
//   unit is rolled back and the run goes back to its existing-file question.
//   The records do not carry the name, so a name changed under the lock
//   needs no rewrite.
// - Every lock waits at most remessa_espera_bloqueio seconds (default 30);
//   then the run stops saying so, with nothing written and nothing marked.
// - A file the check rejects is kept as "<name>.rejeitado", a name no
//   uploader sends and the numbering ignores, and the message says so.
// - A target name that is a symbolic link (even a dangling one) is refused.
// - The log rows carry the run's id, so another run's rows neither stop this
//   run nor get deleted by it, and the report shows this run's rows only.
//   A stopped run keeps its rows, as the log keeps every stopped run's rows.
// - A batch without items gives no file and a message of its own (the
//   generic generator's profile; a profile may instead end the run quietly
//   or write the file anyway).
// - Any error while writing leaves no file behind (the unnamed file is
//   dropped) and reaches the caller with the path in its message; a full
//   disk or a file-size limit is named as such.
// - The account's parameter row and the batch row must each be updated
//   exactly once, or the marking fails; a failed marking says that the file
//   was removed and nothing was marked.
// - The file goes to the path as given (no upper-casing); a directory stored
//   without its closing separator gets one.
// - In the existing-file loop, a batch answer (KF_BATCH=1) that is again the
//   existing file stops the run with a message (it cannot make the loop
//   endless); in the dialog the user is asked again.
// - A report that could not be shown says why before the stop.
// - The segments of a CNAB 240 batch are numbered with 5 digits and the file
//   trailer counts the file's records with 6: a batch whose items would give
//   more detail records than the profile's limit, or a file more records than
//   its limit, is refused before the directory and name steps, naming the
//   limit. A layout without batches counts one record per item, with its
//   header and trailer.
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

#include <functional>

namespace kf::remittance {

// The clock of the runs (file name, header date and time); tests set a fixed one.
using Relogio = std::function<QDateTime()>;
void setRelogio(Relogio relogio); // empty restores the local clock
QDateTime agora();

// What the generator's writer works with: the records go to `linhas`, which
// the run hands on to the file whenever it grows large (commit()).
class ArquivoRemessaNovo;
struct EscritaRemessa {
    TF_Enviar_Pagamento_Banco** formEnvio;
    TF_Enviar_Pagamento_Banco_Senha* formSenha;
    const ContaPagadora& conta;
    const PagamentoEnviado& pagamento;
    QDateTime momento;
    QByteArray linhas;
    ArquivoRemessaNovo* arquivo;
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
    // The detail records one item gives in its batch; empty: the generic
    // CNAB 240's segments of the item's modality (A+B, J+J-52, N, O and W
    // for FGTS). A batch is a pair of modality and DOC purpose.
    std::function<int(const ItemRemessa&)> registrosDoItem;
    // The most detail records a batch may have (the width of the record
    // number within the batch).
    qint64 limiteRegistrosLote = 99999;
    // The most records a file may have, headers and trailers included (the
    // width of the file trailer's record count).
    qint64 limiteRegistrosArquivo = 999999;
    // A layout without batches: the file's records are one detail per item
    // and its header and trailer (registrosDoItem and limiteRegistrosLote
    // are not used).
    bool semLotes = false;
};

// The detail records of one item as the generic CNAB 240 writes them.
int registrosCnab240(const ItemRemessa& item);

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
