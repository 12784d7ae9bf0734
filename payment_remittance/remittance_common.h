// Routines and run state shared by every remittance generator: field filling
// that never cuts, the library's one remittance run state, the inconsistency
// log (one table for all users, each run writing, counting, reporting and
// emptying only its own rows, under a run id), and the file check that
// re-reads a remittance file just written.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TF_Enviar_Pagamento_Banco;
class TF_Enviar_Pagamento_Banco_Senha;

namespace kf::remittance {

// The text preceded by '0' (followed by blanks) up to the width; a text as
// long or longer comes back unchanged.
QString PreencheZeros(const QString& texto, int largura);
QString PreencheBrancos(const QString& texto, int largura);

// The library's run state: one run at a time.
struct EstadoRemessa {
    QString ArquivoRemessa;      // path of the file the run wrote (and the check re-reads)
    int ErroArquivo = 0;         // 1: the batch must not be marked as sent
    int QtdeDetalhesGerados = 0; // detail records written in the run
};
EstadoRemessa& estado();

// The inconsistency log of one run. Rows are buffered and written together
// (a few statements whatever the number of items).
class LogRemessa {
public:
    // A new run id from the log's sequence.
    LogRemessa();
    explicit LogRemessa(qint64 idExecucao) : id_(idExecucao) {}

    qint64 idExecucao() const { return id_; }
    // One row: the message, the payable title (0 for a transfer) and the supplier.
    void GravaLogRemessa(const QString& mensagem, qint64 titulo, qint64 fornecedor);
    // Writes the buffered rows and commits them.
    void flush();
    // Rows of this run in the table (after writing the buffered ones); the
    // statement carries the generator's program tag.
    int quantidade(const QString& tag);
    // Deletes this run's rows.
    void esvazia();

private:
    struct Linha {
        QString mensagem;
        qint64 titulo;
        qint64 fornecedor;
    };
    qint64 id_;
    std::vector<Linha> pendentes_;
};

// What the generator counted while writing, compared by the file check.
struct TotaisRemessa {
    qint64 ValorTotalGerado = 0;  // cents
    qint64 ValorTotalArquivo = 0; // cents
    int QtdeRegistrosGerados = 0;
    int QtdeLancamentosGerados = 0;
    int QtdeDetalhesGerados = 0;
};

// The file check on the file's bytes: the messages it shows, in order (empty
// when the file passes). bancoCodigo and leiaute come from the payment row.
// Whatever the bank, an empty file, one whose first and last lines are not
// its layout's header and trailer, a line not ended by CR LF, a NUL byte and
// a byte-order mark are refused; a CNAB 240 file's trailers must match its
// records (the columns of the amounts by bank: Itaú and HSBC have their own). For the banks whose header and trailer tests read numbers, a
// tested field that is not a number raises kf::Error with the conversion
// message, as the check stops there.
QStringList verificaArquivoRemessa(const QByteArray& conteudo, const QString& codigoBanco, const QString& leiaute,
                                   const TotaisRemessa& totais);
// The same on an open file, read line by line.
QStringList verificaArquivoRemessa(QIODevice& arquivo, const QString& codigoBanco, const QString& leiaute,
                                   const TotaisRemessa& totais);
// The same, handing each message to `mostra` as its test fails (so the
// messages found before a conversion error are not lost).
void verificaArquivoRemessa(QIODevice& arquivo, const QString& codigoBanco, const QString& leiaute,
                            const TotaisRemessa& totais, const std::function<void(const QString&)>& mostra);
// Expected length of every line (0 for a layout the check does not know;
// -1 for the "PAY"/"TRL" layout, measured per line).
int tamanhoEsperado(int banco, const QString& leiaute);

// Re-reads estado().ArquivoRemessa, shows every message of the check
// (information box, OK) as its test fails and sets estado().ErroArquivo to 1
// on a fault; a tested field that is not a number sets it too and the
// conversion error is rethrown after the messages already shown.
void ValidaArquivoRemessa(TF_Enviar_Pagamento_Banco_Senha* formSenha, TF_Enviar_Pagamento_Banco* formEnvio);

} // namespace kf::remittance
