// kepra-host titulo-receber's action sub-commands (titulo_receber_acoes_command.h).
#include "host/titulo_receber_acoes_command.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/print/arquivo_exportacao.h"
#include "core/report/renderer.h"
#include "core/report/report_preview.h"
#include "core/util/conversion_error.h"
#include "host/host_connection.h"
#include "receivables/aprovacao_titulo.h"
#include "receivables/listagem_titulos.h"
#include "receivables/parcelas_titulo.h"
#include "receivables/titulo_receber_lista.h"

#include <QHash>
#include <QLineEdit>
#include <QToolButton>

#include <functional>

namespace kf::host {

// Runs one action on receivable titles per call and turns its outcome into an exit code.
// runAcoesTituloReceber looks the sub-command up in a table; the handler parses its options first,
// returning 2 before any connection is made, and then passes its steps as a lambda to comLista.
// That function connects, opens the list's query for the requested company or title, runs the
// steps and turns exceptions into a message and 1. The two PDF handlers also replace the shared
// report viewer while their steps run.
const char* const kUsoAcoesTituloReceber =
    "       kepra-host titulo-receber parcelas --chave N --quantidade Q (--prazo D | --fixo)\n"
    "       kepra-host titulo-receber aprovacao --chave N [--retornar]\n"
    "       kepra-host titulo-receber csv --arquivo F [--empresa N]\n"
    "       kepra-host titulo-receber listagem --pdf F [--empresa N]\n"
    "       kepra-host titulo-receber relatorio --chave N --pdf F\n";

namespace {

// "--name value" pairs and bare flags, each allowed once.
bool leOpcoes(const QStringList& args, const QStringList& comValor, const QStringList& flags,
              QHash<QString, QString>& opcoes)
{
    // Whether an option is mandatory is left to the caller. "--chave 12 --retornar" stores "12"
    // under "--chave" and an empty entry under "--retornar"; an unknown word, or a value option at
    // the end of the line, fails. A value is taken as it comes, so in "--chave --retornar" the
    // second word becomes the key's text, which inteiro then rejects.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (opcoes.contains(a))
            return false;
        if (flags.contains(a))
            opcoes.insert(a, QString());
        else if (comValor.contains(a) && i + 1 < args.size())
            opcoes.insert(a, args[++i]);
        else
            return false;
    }
    return true;
}

bool inteiro(const QHash<QString, QString>& o, const QString& nome, qint64& valor)
{
    bool ok = false;
    // A missing option reads as an empty string, which does not convert, so this also checks
    // presence. A failure overwrites valor with 0; a caller's default survives only if the call is
    // skipped when the option is absent.
    valor = o.value(nome).toLongLong(&ok);
    return ok;
}

// The list window on the host's session, opened as the headless callers do:
// every title of the company (0: all), or the one title.
int comLista(qint64 empresa, qint64 chave, const std::function<int(receivables::TF_Titulo_Receber_Novo&)>& passos,
             QTextStream& err)
{
    qputenv("KF_BATCH", "1");
    try {
        Conn conn = connect("");
        db::Database database(QStringLiteral("Data_Base"));
        database.attachHandle(conn.get());
        auto* lista = forms::CreateForm<receivables::TF_Titulo_Receber_Novo>();
        // Declared after conn and database, so it is destroyed before them on a return and on an
        // exception alike: the window is freed while its session is still attached, then the
        // handle is detached before the connection goes.
        struct Fecha {
            receivables::TF_Titulo_Receber_Novo* lista;
            db::Database& database;
            ~Fecha()
            {
                lista->Free();
                database.attachHandle(nullptr);
            }
        } fecha{lista, database};
        db::Query& q = *lista->Q_Titulo_Receber;
        q.ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(empresa);
        q.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
        for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"})
            q.ParamByName(QString::fromLatin1(p)).SetAsString(QStringLiteral("S"));
        q.Open();
        // An unknown key gives no rows rather than an error, so a single-title request is checked
        // here, before the steps touch the current record.
        if (chave > 0 && q.IsEmpty())
            throw Error(QStringLiteral("Título %1 não encontrado").arg(chave));
        return passos(*lista);
    } catch (const Abort&) {
    } catch (const db::DatabaseError& e) {
        err << e.message() << Qt::endl;
    } catch (const ConversionError& e) {
        err << e.message() << Qt::endl;
    } catch (const Error& e) {
        err << e.message() << Qt::endl;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()).trimmed() << Qt::endl;
    }
    return 1;
}

// The viewer of a headless run: the report goes to a PDF file.
struct ParaPdf {
    // The member antes takes the current viewer before the body replaces it and the destructor
    // puts it back, so the object must live until the report has been produced.
    explicit ParaPdf(const QString& arquivo) : antes(report::reportViewer())
    {
        report::reportViewer() = [arquivo](report::Report& r, QWidget*) { report::renderToPdf(r, arquivo); };
    }
    ~ParaPdf() { report::reportViewer() = antes; }
    report::ReportViewer antes;
};

int parcelas(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QHash<QString, QString> o;
    qint64 chave = 0, quantidade = 0, prazo = 30;
    // Comparing the two contains() results refuses --prazo and --fixo together as well as neither
    // of them. With --fixo the term keeps its default of 30, as inteiro is called only for a
    // --prazo that was given.
    if (!leOpcoes(args, {"--chave", "--quantidade", "--prazo"}, {"--fixo"}, o) || !inteiro(o, "--chave", chave) ||
        !inteiro(o, "--quantidade", quantidade) || o.contains("--prazo") == o.contains("--fixo") ||
        (o.contains("--prazo") && !inteiro(o, "--prazo", prazo)))
        return 2;
    return comLista(0, chave, [&](receivables::TF_Titulo_Receber_Novo& lista) {
        auto* janela = forms::CreateForm<receivables::TF_GerarParcelasContasReceber>();
        janela->detalhe.titulo = lista.Q_Titulo_Receber;
        janela->Prepara();
        janela->FormShow(janela);
        janela->Edit1->setText(QString::number(quantidade));
        janela->AdrockRadioGroup1->SetItemIndex(int(o.contains("--fixo") ? receivables::RegraVencimento::Fixo
                                                                         : receivables::RegraVencimento::ProjecaoDias));
        janela->AdrockRadioGroup1Click(janela->AdrockRadioGroup1);
        janela->Edit2->setText(QString::number(prazo));
        try {
            janela->B_OKClick(janela->B_OK);
        } catch (...) {
            janela->Free();
            throw;
        }
        // v_new_sequencial belongs to the window, so it is read before Free. For a positive
        // quantity a zero there is taken as a refusal and ends in exit code 1.
        const bool feito = quantidade <= 0 || janela->v_new_sequencial != 0;
        janela->Free();
        if (!feito)
            return 1;
        db::Query novas;
        // WHERE sees the table's own CHAVE column, not the alias given to NUMERO, so the rows come
        // out as NUMERO values in ascending order.
        novas.SetSQLText(QStringLiteral("SELECT NUMERO CHAVE FROM KEPRA.CLAUSULA_IN WHERE CHAVE = 33 ORDER BY 1"));
        novas.Open();
        for (; !novas.Eof(); novas.Next())
            out << novas.FieldByName(QStringLiteral("CHAVE")).AsString() << '\n';
        return 0;
    }, err);
}

int aprovacao(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QHash<QString, QString> o;
    qint64 chave = 0;
    if (!leOpcoes(args, {"--chave"}, {"--retornar"}, o) || !inteiro(o, "--chave", chave))
        return 2;
    return comLista(0, chave, [&](receivables::TF_Titulo_Receber_Novo& lista) {
        db::Query& q = *lista.Q_Titulo_Receber;
        receivables::DetalheAprovacao d;
        d.titulo = &q;
        receivables::SolicitacaoAprovacao s(d, nullptr, nullptr);
        const bool diversos = q.FieldByName(QStringLiteral("ORIGEM")).AsString() == QStringLiteral("D");
        s.AtualizaBotaoAprovacao(true, diversos ? QStringLiteral("Diversos") : QString());
        const bool retornar = o.contains("--retornar");
        const QString esperada = retornar ? QStringLiteral("Retornar Edição") : QStringLiteral("Enviar Aprovação");
        // The caption tells which change is on offer, so a title in another state is refused
        // before anything is pressed. isVisible would not do here: it is also false for a button
        // whose window is not on the screen.
        if (s.B_EnviarAprovacao->isHidden() || s.B_EnviarAprovacao->text() != esperada) {
            err << QStringLiteral("O título %1 não oferece \"%2\"").arg(chave).arg(esperada) << Qt::endl;
            return 1;
        }
        const QString antes = q.FieldByName(QStringLiteral("SITUACAO_APROVACAO")).AsString();
        s.B_EnviarAprovacaoClick(s.B_EnviarAprovacao);
        const QString depois = q.FieldByName(QStringLiteral("SITUACAO_APROVACAO")).AsString();
        // An unchanged state after the click counts as a refusal, and no state is printed.
        if (depois == antes)
            return 1;
        out << depois << Qt::endl;
        return 0;
    }, err);
}

int csv(const QStringList& args, QTextStream&, QTextStream& err)
{
    QHash<QString, QString> o;
    qint64 empresa = 0;
    if (!leOpcoes(args, {"--arquivo", "--empresa"}, {}, o) || o.value("--arquivo").isEmpty() ||
        (o.contains("--empresa") && !inteiro(o, "--empresa", empresa)))
        return 2;
    return comLista(empresa, 0, [&](receivables::TF_Titulo_Receber_Novo& lista) {
        const QString destino = receivables::NomeArquivoCsv(o.value("--arquivo"));
        // An empty list is refused before GravaCsvTitulos is called, so the export does not start
        // without rows.
        if (lista.Q_Titulo_Receber->IsEmpty()) {
            MessageDlg(QStringLiteral("Não há dados para serem gerados !"), MsgType::Information, mbOK);
            return 1;
        }
        try {
            receivables::GravaCsvTitulos(*lista.Q_Titulo_Receber, destino);
        } catch (const Error& e) {
            throw Error(print::mensagemErroArquivo(e.message()));
        }
        return 0;
    }, err);
}

int listagem(const QStringList& args, QTextStream&, QTextStream& err)
{
    QHash<QString, QString> o;
    qint64 empresa = 0;
    if (!leOpcoes(args, {"--pdf", "--empresa"}, {}, o) || o.value("--pdf").isEmpty() ||
        (o.contains("--empresa") && !inteiro(o, "--empresa", empresa)))
        return 2;
    return comLista(empresa, 0, [&](receivables::TF_Titulo_Receber_Novo& lista) {
        // Must be in place before the click, and it lasts until the lambda returns, so the listing
        // goes to the file instead of the previous viewer.
        ParaPdf pdf(o.value("--pdf"));
        lista.B_PrintClick(lista.B_Print);
        return 0;
    }, err);
}

int relatorio(const QStringList& args, QTextStream&, QTextStream& err)
{
    QHash<QString, QString> o;
    qint64 chave = 0;
    if (!leOpcoes(args, {"--chave", "--pdf"}, {}, o) || !inteiro(o, "--chave", chave) || o.value("--pdf").isEmpty())
        return 2;
    // The steps do not use the window; opening the list attaches the session and rejects an
    // unknown key before the report runs.
    return comLista(0, chave, [&](receivables::TF_Titulo_Receber_Novo&) {
        ParaPdf pdf(o.value("--pdf"));
        receivables::GeraRelatorio(chave, QDate::currentDate(), 2);
        return 0;
    }, err);
}

} // namespace

std::optional<int> runAcoesTituloReceber(const QString& sub, const QStringList& args, QTextStream& out,
                                         QTextStream& err)
{
    using Comando = int (*)(const QStringList&, QTextStream&, QTextStream&);
    static const QHash<QString, Comando> comandos = {
        {QStringLiteral("parcelas"), parcelas}, {QStringLiteral("aprovacao"), aprovacao},
        {QStringLiteral("csv"), csv},           {QStringLiteral("listagem"), listagem},
        {QStringLiteral("relatorio"), relatorio},
    };
    const auto it = comandos.find(sub);
    // Since 0, 1 and 2 are all real results, an unknown name needs nullopt, which lets the caller
    // go on to its own usage text.
    if (it == comandos.end())
        return std::nullopt;
    const int codigo = it.value()(args, out, err);
    // The usage text starts with seven spaces and mid(6) drops six of them, so the first line
    // reads "uso: kepra-host titulo-receber parcelas" and so on.
    if (codigo == 2)
        err << "uso:" << QString::fromUtf8(kUsoAcoesTituloReceber).mid(6);
    return codigo;
}

} // namespace kf::host
