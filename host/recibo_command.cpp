// kepra-host titulo-pagar recibo (recibo_command.h). The payables layer is
// linked into the host and runs on the host's session, as kepra-host
// titulo-pagar does.
#include "host/recibo_command.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/forms/grid.h"
#include "core/report/renderer.h"
#include "core/report/report_preview.h"
#include "host/host_connection.h"
#include "host/texto_opcoes.h"
#include "payables/recibo_acoes_lista.h"
#include "payables/recibo_data_pagamento.h"
#include "payables/titulo_pagar_lista.h"

#include <QHash>
#include <QItemSelectionModel>
#include <QTimer>
#include <QToolButton>

namespace kf::host {

namespace {

// Prints payment receipts by working the payables list as a user would: search, select the titles,
// press the receipt button, answer the date dialog. lePedido checks the arguments before any
// connection is made, and runReciboCommand then prepares the session and the form for imprime. Two
// process-wide hooks are replaced for the run: the message service, which records refusals, and
// the report viewer, which writes the PDF. Both point at local objects, so they are put back
// before the command returns.
const char* const kUso =
    "uso: kepra-host titulo-pagar recibo --chaves K1,K2,... [--data dd/mm/aaaa] --pdf ARQUIVO [--empresa N]\n";

// Messages to standard error; any but a question is a refusal (exit 1).
class MensagensRecibo : public MessageService {
public:
    explicit MensagensRecibo(QTextStream& err) : err_(err) {}
    // Set by the first message and not reset here, so one message during the run is enough to make
    // imprime return 1.
    bool recusou = false;
    int show(const Message& m) override
    {
        err_ << m.text << Qt::endl;
        recusou = true;
        return mrOk;
    }
    // Requests for a file name or a text are answered as cancelled, since nobody is there to
    // reply.
    std::optional<QString> chooseFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> inputText(const InputRequest&) override { return std::nullopt; }

private:
    QTextStream& err_;
};

struct Pedido {
    QList<qint64> chaves;
    // Stays an invalid date when --data is absent, which imprime takes as leave to accept the
    // proposed one.
    QDate data;
    QString pdf;
    qint64 empresa = 1;
};

// false on bad usage.
bool lePedido(const QStringList& args, Pedido& p)
{
    QHash<QString, QString> o;
    // Each option takes exactly one value, consumed by the ++i below. A word without "--" gives an
    // empty name, which is not in the list and so is bad usage.
    for (int i = 0; i < args.size(); ++i) {
        const QString nome = args[i].startsWith(QLatin1String("--")) ? args[i].mid(2) : QString();
        if (!QStringList{"chaves", "data", "pdf", "empresa"}.contains(nome) || i + 1 >= args.size())
            return false;
        o.insert(nome, args[++i]);
    }
    if (!o.contains(QStringLiteral("chaves")) || !o.contains(QStringLiteral("pdf")))
        return false;
    // Empty pieces are kept here, so "10,,11" is refused, as are zero and negative keys. On
    // success there is at least one key, which selecionaTitulos needs for chaves.first().
    for (const QString& k : o.value(QStringLiteral("chaves")).split(QLatin1Char(','))) {
        bool ok = false;
        const qint64 chave = k.trimmed().toLongLong(&ok);
        if (!ok || chave <= 0)
            return false;
        p.chaves << chave;
    }
    if (o.contains(QStringLiteral("data")))
        p.data = DataDaOpcao(o.value(QStringLiteral("data")));
    bool ok = true;
    if (o.contains(QStringLiteral("empresa")))
        p.empresa = o.value(QStringLiteral("empresa")).toLongLong(&ok);
    p.pdf = o.value(QStringLiteral("pdf"));
    return ok;
}

// Selects the titles of the command in the shown list, the first current;
// false when one of them is not listed.
bool selecionaTitulos(payables::TF_Titulo_Pagar& lista, const QList<qint64>& chaves, QTextStream& err)
{
    forms::TDBGrid* grade = lista.Grid;
    db::Query* q = lista.Q_TituloPagar;
    // Maps each title key to its grid row, going through RowOfRecord because a row's position need
    // not be the record's. RecNo counts from 1 and RowOfRecord from 0, so record 3 is asked for as
    // 2.
    QHash<qint64, int> linhas;
    for (q->First(); !q->Eof(); q->Next())
        linhas.insert(q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsLargeInt(),
                      grade->RowOfRecord(q->RecNo() - 1));
    grade->selectionModel()->clearSelection();
    for (qint64 chave : chaves) {
        if (!linhas.contains(chave)) {
            err << QStringLiteral("Título %1 não encontrado na lista.").arg(chave) << Qt::endl;
            return false;
        }
        grade->selectionModel()->select(grade->model()->index(linhas.value(chave), 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    const int atual = linhas.value(chaves.first());
    // NoUpdate moves the current cell without touching the selection just built.
    grade->selectionModel()->setCurrentIndex(grade->model()->index(atual, 0), QItemSelectionModel::NoUpdate);
    // The reverse conversion, back to a count from 1, so that the query stands on the same title
    // as the grid.
    q->SetRecNo(grade->RecordOfRow(atual) + 1);
    return true;
}

int imprime(payables::TF_Titulo_Pagar& lista, const Pedido& p, MensagensRecibo& mensagens, QTextStream& out,
            QTextStream& err)
{
    // The list has to be shown: the isVisible() test on the receipt button below is false for any
    // child of a hidden window.
    lista.show();
    for (forms::TCheckBox* c : {lista.CheckBox1, lista.CheckBox2, lista.CheckBox3, lista.CheckBox4})
        c->setChecked(false);
    lista.B_PesquisaClick(lista.B_Pesquisa);
    if (!selecionaTitulos(lista, p.chaves, err))
        return 1;
    payables::TF_Titulo_Pagar_DataPagamento* dialogo = payables::AcoesDaLista(lista)->F_Titulo_Pagar_DataPagamento;
    if (p.data.isValid())
        dialogo->SetData(p.data);
    // The date dialog, when it shows: the date of the command typed, OK.
    QTimer::singleShot(0, dialogo, [dialogo, p] {
        // The timer fires in the first event loop after it is queued. If no dialog is open by
        // then, there is nothing to answer.
        if (!dialogo->isVisible())
            return;
        // Entered again now that the dialog is open, so that OK takes the command's date whatever
        // was proposed on opening.
        if (p.data.isValid())
            dialogo->SetData(p.data);
        dialogo->B_OKClick(dialogo->B_OK);
    });
    // -1 means the viewer was never called, which differs from a report that rendered 0 pages.
    int paginas = -1;
    // Holds references to this function's locals, so it must not be called once imprime has
    // returned; runReciboCommand restores the earlier viewer.
    report::reportViewer() = [&p, &paginas, &err](report::Report& r, QWidget*) {
        paginas = report::renderToPdf(r, p.pdf);
        if (paginas > 0)
            err << p.pdf << Qt::endl;
    };
    if (!lista.B_Recibo->isVisible()) {
        err << QStringLiteral("O recibo de pagamento não está habilitado (RECIBO_TITULO_PAGAR).") << Qt::endl;
        return 1;
    }
    // The click runs its handler before returning, so the refusal flag and the page count can be
    // tested right after it.
    lista.B_Recibo->click();
    if (mensagens.recusou || paginas < 0)
        return 1;
    out << QStringLiteral("Recibos: %1 página(s)").arg(paginas) << Qt::endl;
    // A report without pages still prints its count but exits 1.
    return paginas > 0 ? 0 : 1;
}

} // namespace

int runReciboCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    Pedido p;
    try {
        if (!lePedido(args, p)) {
            err << kUso;
            return 2;
        }
    } catch (const Error& e) {
        err << e.message() << Qt::endl << kUso;
        return 2;
    }
    MensagensRecibo mensagens(err);
    setMessageService(&mensagens);
    // A copy, taken before imprime replaces the viewer.
    const auto visualizador = report::reportViewer();
    int codigo = 1;
    try {
        Conn conn = connect("");
        // Sets the company on the session before the list is created, so its queries run with it
        // in place.
        scalar(conn.get(), "SELECT kepra.pkg_kepra__set_empresa($1::numeric)", {std::to_string(p.empresa)});
        db::Database database(QStringLiteral("Data_Base"));
        database.attachHandle(conn.get());
        auto* lista = forms::CreateForm<payables::TF_Titulo_Pagar>();
        try {
            codigo = imprime(*lista, p, mensagens, out, err);
        } catch (...) {
            // The form goes first, while the database still has its handle; the outer handlers
            // then report the exception.
            lista->Free();
            database.attachHandle(nullptr);
            throw;
        }
        lista->Free();
        database.attachHandle(nullptr);
    } catch (const Abort&) {
        codigo = 1;
    } catch (const db::DatabaseError& e) {
        err << e.message() << Qt::endl;
    } catch (const Error& e) {
        err << e.message() << Qt::endl;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()).trimmed() << Qt::endl;
    }
    // Reached after success and after every exception caught above. The message service must be
    // cleared here because `mensagens` is destroyed on return.
    report::reportViewer() = visualizador;
    setMessageService(nullptr);
    return codigo;
}

} // namespace kf::host
