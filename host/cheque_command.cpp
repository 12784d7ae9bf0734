// kepra-host cheque (cheque_command.h). `imprime` runs the window in this
// process on the host's session, with the payables cheque library linked in,
// as kepra-host titulo-pagar does; the export road goes through the loaded
// library.
#include "host/cheque_command.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/forms/form.h"
#include "core/report/renderer.h"
#include "core/report/report_preview.h"
#include "host/host_connection.h"
#include "host/janela_exportada.h"
#include "host/library_loader.h"
#include "payables/cheques/impressao_cheque.h"
#include "payables/cheques/trabalho_cheque.h"

#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QThread>
#include <QTimer>

namespace kf::host {

namespace {

const char* const kUso =
    "uso: kepra-host cheque [--modal]\n"
    "       kepra-host cheque imprime --banco B --agencia A --conta N [--inicial I --final F] [--verso]\n"
    "         [--copia N] [--relacao F.pdf] [--recibo] [--empresa N]\n";

// The answers of a print run, by question; an error is written to standard
// error and makes the run's result 1.
class RespostasImpressao : public MessageService {
public:
    RespostasImpressao(QTextStream& err, bool verso, const QString& copia, bool relacao)
        : err_(err), verso_(verso), copia_(copia), relacao_(relacao) {}
    // Only ever set to true, so one error or warning marks the whole run, whatever messages follow
    // it.
    bool falhou = false;

    // Messages that are not confirmations are written out and acknowledged; information alone does
    // not mark the run as failed. Confirmations are not written, only answered.
    int show(const Message& m) override
    {
        if (m.type != MsgType::Confirmation) {
            err_ << m.text << Qt::endl;
            if (m.type == MsgType::Error || m.type == MsgType::Warning)
                falhou = true;
            return mrOk;
        }
        // Questions are recognised by their exact text, accents and spacing included, and one not
        // listed is answered No. If the window's wording changes, the matching string must change
        // with it, or that part of the run is silently declined. The first question is always Yes;
        // the others depend on their options.
        const bool sim = m.text == QStringLiteral("Deseja imprimir o(s) cheque(s) ?")
            || (verso_ && m.text == QStringLiteral("Deseja imprimir o(s) verso(s) do(s) cheque(s) ?"))
            || (!copia_.isEmpty() && m.text == QStringLiteral("Deseja imprimir a(s) cópia(s) de cheque(s) ?"))
            || (relacao_ && m.text == QStringLiteral("Deseja imprimir a relação de cheques emitidos ?"));
        return sim ? mrYes : mrNo;
    }
    std::optional<QString> chooseFile(const FileDialogRequest&) override { return std::nullopt; }
    // The --copia value answers whatever text is asked for. The copies question is accepted only
    // when that value is not empty.
    std::optional<QString> inputText(const InputRequest&) override { return copia_; }

private:
    QTextStream& err_;
    bool verso_;
    QString copia_;
    bool relacao_;
};

// valores names the options that take a value, marcas those that stand alone. Flags are stored
// with an empty value, so callers test them with contains(). A repeated option keeps its last
// value.
bool leOpcoes(const QStringList& args, const QStringList& valores, const QStringList& marcas,
              QHash<QString, QString>& opcoes)
{
    for (int i = 0; i < args.size(); ++i) {
        // An argument without the leading "--" yields an empty name, which is in neither list and
        // is refused below.
        const QString nome = args[i].startsWith(QLatin1String("--")) ? args[i].mid(2) : QString();
        if (marcas.contains(nome)) {
            opcoes.insert(nome, QString());
        } else if (valores.contains(nome) && i + 1 < args.size()) {
            opcoes.insert(nome, args[++i]);
        } else {
            return false;
        }
    }
    return true;
}

// The steps of a user on the window; answers the exit code.
int imprimeNaJanela(payables::cheques::TF_Impressao_Cheque_Ferolis& janela, const QHash<QString, QString>& o,
                    RespostasImpressao& respostas, QTextStream& out)
{
    // The setup confirmation is answered here in advance, so the print run goes on with nobody at
    // the screen.
    janela.RDprint1.confirmaSetup = [] { return true; };
    // Bank, branch and account are entered in that order, each followed by its exit handler as
    // when a user leaves the field. A handler that answers false ends the run with 1 before the
    // next field is touched.
    janela.AdrockSpinEdit1->setValue(o.value(QStringLiteral("banco")).toInt());
    if (!janela.AdrockSpinEdit1Exit())
        return 1;
    janela.Edit1->setText(o.value(QStringLiteral("agencia")));
    if (!janela.Edit1Exit())
        return 1;
    janela.AdrockSpinEdit2->setText(o.value(QStringLiteral("conta")));
    if (!janela.AdrockSpinEdit2Exit())
        return 1;
    // The caller has made sure that the first and last numbers come together or not at all;
    // without them the window's own values stay.
    if (o.contains(QStringLiteral("inicial")))
        janela.AdrockSpinEdit3->setValue(o.value(QStringLiteral("inicial")).toInt());
    if (o.contains(QStringLiteral("final")))
        janela.AdrockSpinEdit4->setValue(o.value(QStringLiteral("final")).toInt());
    janela.b_executaClick();
    // The receipts of every listed cheque, before the run takes them out.
    QString recibo;
    if (o.contains(QStringLiteral("recibo"))) {
        // Selects the listed cheques and issues their receipts; a failure here stops the run
        // before any cheque is printed.
        janela.B_selecionar->click();
        recibo = janela.SpeedButton2Click();
        if (respostas.falhou)
            return 1;
    }
    // A copy of the list from before printing, needed afterwards to find the payee and amount of
    // each cheque that the run has taken out.
    const auto antes = janela.Trabalho().listados(janela.seq_conta);
    janela.B_PrintClick();
    if (respostas.falhou)
        return 1;
    // Cheques are numbered in the order of clausula_in_movimento, starting at the first number:
    // with 101 in the field, the third movement is reported as 103. Each one is looked up by
    // movement in the earlier copy, and a movement absent from it prints no line.
    const qint64 primeiro = janela.AdrockSpinEdit3->value();
    for (size_t i = 0; i < janela.clausula_in_movimento.size(); ++i)
        for (const auto& c : antes)
            if (c.movimento == janela.clausula_in_movimento[i])
                out << "Cheque " << (primeiro + qint64(i)) << ": " << c.nominal << " "
                    << payables::cheques::formataValor(c.centavos) << Qt::endl;
    // An empty name means no such file to report, so its line is left out; the copy and the
    // receipt below follow the same rule.
    if (!janela.RDprint1.ultimoArquivo().isEmpty())
        out << "Arquivo: " << janela.RDprint1.ultimoArquivo() << Qt::endl;
    if (!janela.arquivoCopia.isEmpty())
        out << "Copia: " << janela.arquivoCopia << Qt::endl;
    if (!recibo.isEmpty())
        out << "Recibo: " << recibo << Qt::endl;
    return 0;
}

// Sets up what the window needs (answers, report viewer, connection, company), runs it through
// imprimeNaJanela and then puts the global settings back. Exceptions derived from std::exception
// or the program's Error become a message and exit code 1.
int imprime(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QHash<QString, QString> o;
    // The last comparison refuses --inicial without --final and the reverse.
    if (!leOpcoes(args, {"banco", "agencia", "conta", "inicial", "final", "copia", "relacao", "empresa"}, {"verso", "recibo"}, o)
        || !o.contains(QStringLiteral("banco")) || !o.contains(QStringLiteral("agencia"))
        || !o.contains(QStringLiteral("conta")) || o.contains(QStringLiteral("inicial")) != o.contains(QStringLiteral("final"))) {
        err << kUso;
        return 2;
    }
    RespostasImpressao respostas(err, o.contains(QStringLiteral("verso")), o.value(QStringLiteral("copia")),
                                 o.contains(QStringLiteral("relacao")));
    setMessageService(&respostas);
    // The issued-cheque list goes to the PDF named, its path on standard error.
    const auto visualizador = report::reportViewer();
    if (o.contains(QStringLiteral("relacao"))) {
        const QString pdf = o.value(QStringLiteral("relacao"));
        // The lambda holds its own copy of the path but only a reference to err, so it must not
        // outlive this call; the earlier viewer is put back before the return.
        report::reportViewer() = [pdf, &err](report::Report& r, QWidget*) {
            report::renderToPdf(r, pdf);
            err << pdf << Qt::endl;
        };
    }
    int codigo = 1;
    try {
        Conn conn = connect("");
        // The company is set on the connection before the window exists, so its queries already
        // run under it; without --empresa it is 1.
        scalar(conn.get(), "SELECT kepra.pkg_kepra__set_empresa($1::numeric)",
               {o.value(QStringLiteral("empresa"), QStringLiteral("1")).toStdString()});
        // The window's database object borrows the handle that conn owns. On both the normal and
        // the failing path the window is freed first, then the handle is detached, and only after
        // that does the connection close.
        db::Database database(QStringLiteral("Data_Base"));
        database.attachHandle(conn.get());
        auto* janela = forms::CreateForm<payables::cheques::TF_Impressao_Cheque_Ferolis>();
        try {
            codigo = imprimeNaJanela(*janela, o, respostas, out);
        } catch (...) {
            janela->Free();
            database.attachHandle(nullptr);
            throw;
        }
        janela->Free();
        database.attachHandle(nullptr);
    } catch (const db::DatabaseError& e) {
        err << e.message() << Qt::endl;
        codigo = 1;
    } catch (const Error& e) {
        err << e.message() << Qt::endl;
        codigo = 1;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()).trimmed() << Qt::endl;
        codigo = 1;
    }
    // Reached after success and after the failures caught above, so neither global keeps pointing
    // at this call's locals.
    setMessageService(nullptr);
    report::reportViewer() = visualizador;
    return codigo;
}

// The shown cheque window.
QWidget* janelaMostrada()
{
    // Both tests matter: a hidden window of that name does not count as shown, and other visible
    // top-level windows are passed over.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String("F_Impressao_Cheque_Ferolis"))
            return w;
    return nullptr;
}

// The export through the loaded library; in batch mode the window is closed
// once it is shown.
int pelaExportacao(const QStringList& args, QTextStream& out, QTextStream& err)
{
    bool modal = false;
    if (!LeOpcaoModal(args, modal)) {
        err << kUso;
        return 2;
    }
    // Answers whether there was a window to close, which is how the caller learns that it really
    // appeared.
    const auto fecha = [] {
        QWidget* w = janelaMostrada();
        if (w)
            w->close();
        return w != nullptr;
    };
    bool fechada = false;
    if (!MostraJanelaExportada("ex_impressao_cheque_ferolis", modal, fecha, fechada, err))
        return 1;
    // Outside batch mode, showing the window is enough for success. In batch mode it must also
    // have been found and closed, otherwise the result is 1.
    if (qEnvironmentVariable("KF_BATCH") != QLatin1String("1"))
        return 0;
    if (!fechada)
        return 1;
    out << "Impressão dos Cheques" << Qt::endl;
    return 0;
}

} // namespace

int runChequeCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // Only the first argument chooses the road. The word is removed before imprime reads its
    // options, as it would be refused there for lacking the "--".
    if (!args.isEmpty() && args[0] == QLatin1String("imprime"))
        return imprime(args.mid(1), out, err);
    return pelaExportacao(args, out, err);
}

} // namespace kf::host
