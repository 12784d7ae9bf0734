// kepra-host boleto-lista (see the header).
#include "host/boleto_lista_command.h"

#include "boleto_engine/output/blSaidaBoleto.h"
#include "boleto_issuing/emissao_janela.h"
#include "boleto_issuing/opcoes_boleto.h"
#include "core/app/errors.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/app/application.h"
#include "core/report/renderer.h"
#include "core/report/report_preview.h"
#include "core/routines/station_routines.h"
#include "core/util/private_folder.h"
#include "host/host_connection.h"
#include "boleto_issuing/boleto_complementar.h"
#include "receivables/boleto_aba.h"
#include "receivables/boleto_lote.h"
#include "receivables/titulo_receber_lista.h"

#include <QDate>
#include <QDir>
#include <QMap>
#include <QSet>

#include <optional>

namespace kf::host {

namespace {

// Runs two receivable-title actions without a user: issuing or reprinting boletos for a list of
// titles, and making a complementary or substitute title. Both open the receivable list hidden,
// replace a global display hook so that code answers the dialog, trigger the list's own action and
// print what came of it. The first judges success by comparing database state read before the run
// with what is there afterwards; the second by the row the dialog's query holds. Hooks must be in
// place before the action starts and replaced before the locals they refer to go away.
const char* const kUso = "uso: kepra-host boleto-lista --titulos K1,K2,... (--visualiza | --imprime) "
                         "[--data dd/mm/aaaa] [--justificativa TEXTO] [--opcao 0|1|2]\n";

struct Opcoes {
    QList<qint64> titulos;
    bool visualiza = false;
    int opcao = 0;
    // Only when given: otherwise the dialog keeps its own base date, the
    // server's date.
    std::optional<QDate> data;
    QString justificativa;
};

// Fills o from the command line and checks it as a whole at the end. On false, o may be partly
// filled and must not be used.
bool leOpcoes(const QStringList& args, Opcoes& o)
{
    static const QStringList comValor = {QStringLiteral("titulos"), QStringLiteral("opcao"), QStringLiteral("data"),
                                         QStringLiteral("justificativa")};
    QMap<QString, QString> v;
    // Counts the button options, so that giving none, both, or the same one twice is refused by
    // the botoes == 1 test below.
    int botoes = 0;
    for (int i = 0; i < args.size(); ++i) {
        // An argument without the "--" prefix becomes an empty name, which matches no option and
        // so ends in the refusal.
        const QString nome = args[i].startsWith(QLatin1String("--")) ? args[i].mid(2) : QString();
        if (nome == QLatin1String("visualiza") || nome == QLatin1String("imprime")) {
            o.visualiza = nome == QLatin1String("visualiza");
            ++botoes;
        } else if (comValor.contains(nome) && i + 1 < args.size() && !v.contains(nome)) {
            // The extra ++i steps over the value, so a value that looks like an option is still
            // taken as a value.
            v.insert(nome, args[++i]);
        } else {
            return false;
        }
    }
    // Empty parts are skipped and spaces trimmed: "10, 20," gives 10 and 20. A missing --titulos
    // gives an empty list, refused by the final test.
    for (const QString& t : v.value(QStringLiteral("titulos")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        o.titulos << t.trimmed().toLongLong(&ok);
        if (!ok)
            return false;
    }
    bool ok = true;
    o.opcao = v.value(QStringLiteral("opcao"), QStringLiteral("0")).toInt(&ok);
    // A text that does not parse, such as 31/02/2024, still sets data, but to an invalid date; the
    // isValid test below then refuses it, so a bad date is not mistaken for one left out.
    if (v.contains(QStringLiteral("data")))
        o.data = QDate::fromString(v.value(QStringLiteral("data")), QStringLiteral("dd/MM/yyyy"));
    o.justificativa = v.value(QStringLiteral("justificativa"));
    return !o.titulos.isEmpty() && botoes == 1 && ok && o.opcao >= 0 && o.opcao <= 2 && (!o.data || o.data->isValid());
}

// The titles that held a boleto record before the run, read in one statement.
QSet<qint64> comBoletoAntes(PGconn* conn, const QList<qint64>& titulos)
{
    // The keys travel as one text parameter, "10,20", which the statement splits into a numeric
    // array. The answer comes back the same way, since scalar yields a single value; with no match
    // it is an empty text and the set stays empty.
    QStringList chaves;
    for (qint64 t : titulos)
        chaves << QString::number(t);
    const std::string com = scalar(conn,
                                   "SELECT coalesce(string_agg(DISTINCT sequencial_titulo_receber::text, ','), '') "
                                   "FROM kepra_fin.titulo_receber_boleto "
                                   "WHERE sequencial_titulo_receber = ANY(string_to_array($1, ',')::numeric[])",
                                   {chaves.join(QLatin1Char(',')).toStdString()});
    QSet<qint64> antes;
    for (const QString& t : QString::fromStdString(com).split(QLatin1Char(','), Qt::SkipEmptyParts))
        antes.insert(t.toLongLong());
    return antes;
}

// What the batch left of one title: its new records and its inconsistencies.
// A title is done with a new record, or, holding one already, reprinted
// without an inconsistency (a failed reprint is one).
bool relataTitulo(PGconn* conn, qint64 titulo, qint64 antes, bool tinhaBoleto, QTextStream& out)
{
    // antes is the highest record key in the table before the run, so a larger key marks a record
    // as new: with antes 500, record 501 is printed and 500 is not.
    const std::string registros = scalar(
        conn,
        "SELECT coalesce(string_agg(sequencial_titulo_receber || ' boleto ' || id_titulo_receber_boleto || ' ' || "
        "nome_arquivo, E'\\n' ORDER BY id_titulo_receber_boleto), '') FROM kepra_fin.titulo_receber_boleto "
        "WHERE sequencial_titulo_receber = $1 AND id_titulo_receber_boleto > $2",
        {std::to_string(titulo), std::to_string(antes)});
    const std::string inconsistencias = scalar(
        conn,
        "SELECT coalesce(string_agg(sequencial_titulo_receber || ' inconsistencia ' || mensagem, E'\\n' "
        "ORDER BY id_titulo_receb_inconsistencia), '') FROM kepra_fin.titulo_receb_inconsistencia WHERE sequencial_titulo_receber = $1",
        {std::to_string(titulo)});
    if (!registros.empty())
        out << QString::fromStdString(registros) << Qt::endl;
    // Without a new record or an inconsistency, an earlier boleto is the only sign that the title
    // was reprinted; a title with none of the three prints nothing and counts as failed.
    const bool reimpresso = registros.empty() && inconsistencias.empty() && tinhaBoleto;
    if (reimpresso)
        out << titulo << " boleto reimpresso" << Qt::endl;
    if (!inconsistencias.empty())
        out << QString::fromStdString(inconsistencias) << Qt::endl;
    // An inconsistency outweighs a new record: a title that has both is printed with both and
    // still counts as failed.
    return (!registros.empty() || reimpresso) && inconsistencias.empty();
}

// The reports the run shows (the divergence report, when the list prints
// it after the batch) go to a PDF file of the private folder instead.
struct RelatoriosEmPdf {
    QStringList arquivos;
    // Member initializers run before the constructor body, so this copies the current viewer
    // before it is replaced; the destructor puts the copy back.
    report::ReportViewer antes = report::reportViewer();
    RelatoriosEmPdf()
    {
        // The viewer holds this object's address, so the object must stay where it is while
        // installed; that is also why copying is deleted.
        report::reportViewer() = [this](report::Report& r, QWidget*) {
            const QString arquivo = QDir(privateFolder()).filePath(QStringLiteral("DivergenciaHomologacao.pdf"));
            report::renderToPdf(r, arquivo);
            arquivos << arquivo;
        };
    }
    ~RelatoriosEmPdf() { report::reportViewer() = antes; }
    RelatoriosEmPdf(const RelatoriosEmPdf&) = delete;
    RelatoriosEmPdf& operator=(const RelatoriosEmPdf&) = delete;
};

// The batch's first dialog answered with the command's values and button
// for the user's while the command runs; the list's own way of showing it
// comes back afterwards.
struct DialogoPelaLinha {
    // Copied before the constructor body installs the command's own handler, for the destructor to
    // restore.
    receivables::ExibeDialogoBoleto antes = receivables::exibicaoDialogoBoleto();
    DialogoPelaLinha(const Opcoes& o, QStringList& entregues)
    {
        // o and entregues are held by reference, so both must outlive this object; the caller
        // declares them first.
        receivables::exibicaoDialogoBoleto() = [&o, &entregues](boleto_issuing::TF_Titulo_Receber_Novo_Detalhe_Boleto& d) {
            // Set before the button runs, because the button's work is what calls it. The path is
            // noted ahead of the launch, so a file is listed even when opening or printing it
            // fails.
            d.Emissao()->lancador = [&entregues](const QString& acao, const QString& caminho) {
                entregues << caminho;
                return acao == QLatin1String("open") ? AbreArquivo(caminho) : ImprimeArquivo(caminho);
            };
            // A base date the dialog has locked is left alone, even when --data was given.
            if (o.data && !d.edtDataBase->ReadOnly())
                d.edtDataBase->SetDate(*o.data);
            d.mmJustificativa->SetText(o.justificativa);
            // When the group is disabled the dialog keeps its own choice and --opcao has no
            // effect.
            if (d.rdgValorDocumento->isEnabled())
                d.rdgValorDocumento->SetItemIndex(o.opcao);
            // Comes last, so that the button finds the date, text and option already filled in.
            if (o.visualiza)
                d.ExecutaVisualiza(d.B_Visualiza);
            else
                d.ExecutaImprime(d.B_Imprime);
        };
    }
    ~DialogoPelaLinha() { receivables::exibicaoDialogoBoleto() = antes; }
    DialogoPelaLinha(const DialogoPelaLinha&) = delete;
    DialogoPelaLinha& operator=(const DialogoPelaLinha&) = delete;
};

// The receivable list as the wizard creates it, hidden, over every title.
struct ListaOculta {
    receivables::TF_Titulo_Receber_Novo* lista = forms::CreateForm<receivables::TF_Titulo_Receber_Novo>();
    ListaOculta()
    {
        db::Query& q = *lista->Q_Titulo_Receber;
        // Every parameter is bound before Open, because the rows found there are the ones Locate
        // can later reach.
        q.ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(0);
        q.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(0);
        for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"})
            q.ParamByName(QString::fromLatin1(p)).SetAsString(QStringLiteral("S"));
        q.Open();
    }
    ~ListaOculta() { lista->Free(); }
    ListaOculta(const ListaOculta&) = delete;
    ListaOculta& operator=(const ListaOculta&) = delete;
};

} // namespace

int runBoletoListaCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    Opcoes o;
    if (!leOpcoes(args, o)) {
        err << kUso;
        return 2;
    }
    // Both variables are set before any form or dialog is created, so the confirmations are
    // answered without a user.
    qputenv("KF_BATCH", "1");
    qputenv("KF_BATCH_ANSWERS", "yes");
    boleto::saida::InstalaSaidaBoletos();
    receivables::InstalaBoletoReceber();
    Conn conn = connect("");
    db::Database database(QStringLiteral("Data_Base"));
    database.attachHandle(conn.get());
    // Has to be read before the batch runs, as the line between old and new records; an empty
    // table gives 0.
    const qint64 antes =
        std::stoll(scalar(conn.get(), "SELECT coalesce(max(id_titulo_receber_boleto), 0) FROM kepra_fin.titulo_receber_boleto"));
    const QSet<qint64> comBoleto = comBoletoAntes(conn.get(), o.titulos);
    QStringList entregues; // the files handed to the user, printed at the end
    // This and dialogo are declared after o and entregues, so they are destroyed first and the
    // hooks go back before the data they use is gone.
    RelatoriosEmPdf relatorios;
    DialogoPelaLinha dialogo(o, entregues);
    int rc = 0;
    try {
        // Lives inside the try block, so the hidden list is freed before the handle is detached,
        // also after an exception.
        ListaOculta oculta;
        receivables::TF_Titulo_Receber_Novo* lista = oculta.lista;
        db::Query& q = *lista->Q_Titulo_Receber;
        for (qint64 t : o.titulos) {
            // All titles are found and selected before the batch starts, so one unknown key stops
            // the run with no boleto issued for the others.
            if (!q.Locate(QStringLiteral("CHAVE"), {t}))
                throw Error(QStringLiteral("Título %1 não encontrado").arg(t));
            lista->SetSelecionado(t, true);
        }
        receivables::BoletoLista(*lista);
    } catch (const Abort&) {
        rc = 1;
    } catch (const std::exception& e) {
        err << exceptionText(std::current_exception()) << Qt::endl;
        rc = 1;
    }
    // Runs after a failure too: titles finished before the error are still reported, and one title
    // not done is enough for exit code 1.
    for (qint64 t : o.titulos)
        if (!relataTitulo(conn.get(), t, antes, comBoleto.contains(t), out))
            rc = 1;
    for (const QString& arquivo : entregues)
        out << "arquivo " << arquivo << Qt::endl;
    for (const QString& arquivo : relatorios.arquivos)
        out << "divergencias " << arquivo << Qt::endl;
    database.attachHandle(nullptr);
    return rc;
}

} // namespace kf::host

namespace kf::host {

// Presses one of the two boleto buttons on a title's detail and reports the title that results.
// feito carries the answer from the dialog handler back to this function, and its being empty
// means no title was made.
int runBoletoComplementoCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    qint64 titulo = 0;
    QString origem, numero;
    bool ok = true;
    for (int i = 0; i < args.size() && ok; ++i) {
        // Each test also asks that the value is still unset, so --complementar together with
        // --substituir, or a second --numero, falls through to the refusal.
        if (args[i] == QLatin1String("--complementar") && origem.isEmpty())
            origem = QStringLiteral("C");
        else if (args[i] == QLatin1String("--substituir") && origem.isEmpty())
            origem = QStringLiteral("S");
        else if (args[i] == QLatin1String("--titulo") && i + 1 < args.size() && titulo == 0)
            titulo = args[++i].toLongLong(&ok);
        else if (args[i] == QLatin1String("--numero") && i + 1 < args.size() && numero.isEmpty())
            numero = args[++i];
        else
            ok = false;
    }
    // titulo starts at 0, so this one test covers a missing key as well as a zero or negative one.
    if (!ok || titulo <= 0 || origem.isEmpty()) {
        err << "uso: kepra-host boleto-complemento --titulo K (--complementar | --substituir) [--numero N]\n";
        return 2;
    }
    qputenv("KF_BATCH", "1");
    qputenv("KF_BATCH_ANSWERS", "yes");
    receivables::InstalaBoletoReceber();
    Conn conn = connect("");
    db::Database database(QStringLiteral("Data_Base"));
    database.attachHandle(conn.get());
    QString feito;
    // Uses show() and not exec(), so the steps run straight through and no modal loop waits for a
    // user. It captures this function's locals by reference and must be replaced before they go.
    receivables::exibicaoComplemento() = [&](boleto_issuing::TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar& j) {
        j.show();
        // Without --numero the number the window proposes is kept.
        if (!numero.isEmpty())
            j.edtTitulo->SetText(numero);
        j.B_Gravar->click();
        // Read before close(). A row in this query is the proof that a title was made; its key and
        // number become the text to print.
        if (!j.Q_TituloReceberGerado->IsEmpty())
            feito = j.Q_TituloReceberGerado->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsString() +
                    QLatin1Char(' ') + j.Q_TituloReceberGerado->FieldByName(QStringLiteral("NUMERO_TITULO")).AsString();
        j.close();
    };
    int rc = 1;
    try {
        ListaOculta oculta;
        if (!oculta.lista->Q_Titulo_Receber->Locate(QStringLiteral("CHAVE"), {titulo}))
            throw Error(QStringLiteral("Título %1 não encontrado").arg(titulo));
        receivables::AbaBoleto* aba = receivables::AbaBoletoDe(*oculta.lista->Detalhe);
        if (origem == QLatin1String("C"))
            aba->btnComplementarClick();
        else
            aba->btnSubstituirBoletoClick();
        rc = feito.isEmpty() ? 1 : 0;
    } catch (const Abort&) {
        rc = 1;
    } catch (const std::exception&) {
        err << exceptionText(std::current_exception()) << Qt::endl;
        rc = 1;
    }
    // Puts back the modal display after success and failure alike; left in place, the handler
    // above would refer to locals that no longer exist.
    receivables::exibicaoComplemento() = [](boleto_issuing::TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar& j) {
        j.exec();
    };
    // For source 120 and new title 345 numbered A-1 this prints "120 345 A-1", even when a later
    // step failed and the exit code is 1.
    if (!feito.isEmpty())
        out << titulo << ' ' << feito << Qt::endl;
    database.attachHandle(nullptr);
    return rc;
}

} // namespace kf::host
