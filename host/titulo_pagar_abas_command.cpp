// kepra-host titulo-pagar's tab sub-commands (titulo_pagar_abas_command.h).
// Each opens its window of the payables layer on the host's session and
// presses its buttons; the library's messages go to standard error.
#include "host/titulo_pagar_abas_command.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/forms/grid.h"
#include "core/routines/station_routines.h"
#include "host/digitacao.h"
#include "core/util/conversion_error.h"
#include "core/util/extenso.h"
#include "core/util/string_utils.h"
#include "host/host_connection.h"
#include "host/texto_opcoes.h"
#include "core/report/renderer.h"
#include "payables/anexos_aba.h"
#include "payables/historico_abas.h"
#include "payables/ocorrencias_aba.h"
#include "payables/parcelas_pagar.h"
#include "payables/rateio_aba.h"
#include "payables/titulo_pagar_detalhe.h"
#include "payables/titulo_pagar_lista.h"

#include <QApplication>
#include <QLabel>
#include <QDateEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QSet>

#include <functional>

namespace kf::host {

// The sub-commands print "uso:" right in front of this text, so its first line has to start with
// blanks.
const char* const kUsoAbasTituloPagar =
    "       kepra-host titulo-pagar parcelas --chave K --quantidade n [--dias d | --dia-fixo | --data-fixa]\n"
    "         [--inicio dd/mm/aaaa] [--previsao LOCAL:dd/mm/aaaa]\n"
    "       kepra-host titulo-pagar rateio --chave K (--linha EMPENHO:OBJETO:VALOR ... | --tabela T)\n"
    "       kepra-host titulo-pagar ocorrencia --chave K (--tipo T [--complemento X] [--observacao O] | --exclui ID)\n"
    "       kepra-host titulo-pagar historico --chave K --pdf F\n"
    "       kepra-host titulo-pagar anexo --chave K (--arquivo F --descricao D | --abre ID)\n";

namespace {

// "--nome valor" options and "--nome" flags; false on anything else.
bool leArgumentos(const QStringList& args, const QStringList& comValor, const QStringList& bandeiras,
                  QHash<QString, QString>& opcoes, QSet<QString>& ligadas)
{
    // An argument without "--" gives an empty name, which is in neither list, so it ends in false.
    // A repeated option keeps its last value, since insert replaces the earlier one.
    for (int i = 0; i < args.size(); ++i) {
        const QString nome = args[i].startsWith(QLatin1String("--")) ? args[i].mid(2) : QString();
        if (bandeiras.contains(nome)) {
            ligadas.insert(nome);
        } else if (comValor.contains(nome) && i + 1 < args.size()) {
            // The next argument is taken as the value whatever it looks like: in "--chave --pdf x"
            // the key becomes "--pdf" and the stray "x" makes the reading fail. An option that
            // comes last without a value is refused too.
            opcoes.insert(nome, args[++i]);
        } else {
            return false;
        }
    }
    return true;
}

// Runs `passos`: a refusal (Abort, its message already shown) is exit 1;
// any other failure is written to `err`, exit 1.
int relatando(const std::function<int()>& passos, QTextStream& err)
{
    try {
        return passos();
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
    // Every caught failure ends here with 1. Without an exception the code of `passos` passes
    // through unchanged, so the steps can answer 1 or 2 themselves.
    return 1;
}

// Runs `passos` on the host's session, as relatando does.
int naSessao(const std::function<int()>& passos, QTextStream& err)
{
    return relatando(
        [&] {
            Conn conn = connect("");
            db::Database database(QStringLiteral("Data_Base"));
            database.attachHandle(conn.get());
            // Must stay declared after `conn` and `database`: it is then destroyed before them and
            // detaches the handle while both are alive, also when `passos` throws.
            struct Solta {
                db::Database& d;
                ~Solta() { d.attachHandle(nullptr); }
            } solta{database};
            return passos();
        },
        err);
}

// "--nome valor" options where `repetidas` may come more than once (kept in
// order in `listas`); false on anything else.
bool leRepetidas(const QStringList& args, const QStringList& comValor, const QStringList& repetidas,
                 QHash<QString, QString>& opcoes, QHash<QString, QStringList>& listas)
{
    // No flags here: each name needs a value behind it, so a last argument standing alone is
    // refused before its name is looked at. Repeated values keep the order of the command line,
    // and a name that never came has no entry in `listas`, which the caller reads as an empty
    // list.
    for (int i = 0; i < args.size(); ++i) {
        const QString nome = args[i].startsWith(QLatin1String("--")) ? args[i].mid(2) : QString();
        if (i + 1 >= args.size())
            return false;
        if (repetidas.contains(nome))
            listas[nome].append(args[++i]);
        else if (comValor.contains(nome))
            opcoes.insert(nome, args[++i]);
        else
            return false;
    }
    return true;
}

// The title's list and detail window in the host's process, on the title's
// company: the list opened on the key and the detail shown by its "Altera"
// button; `acoes` runs once the detail is up (a refusal's message goes to
// standard error). Afterwards the title's pending edit is dropped (what the
// tabs wrote is already stored) and the window closed. Exit 0 when `acoes`
// ran to its end, 1 otherwise.
int abreJanelaDoTitulo(qint64 chave, const std::function<void(payables::TF_Titulo_Pagar_Detalhe&)>& acoes,
                       const std::function<void(payables::TF_Titulo_Pagar&)>& depois, QTextStream& err)
{
    Conn conn = connect("");
    // The title's company is read before any window exists, because the session has to be set to
    // it first. An empty answer is taken as a key that matches no title.
    const std::string empresa = scalar(conn.get(), "SELECT codigo_empresa FROM kepra_fin.titulo_pagar "
                                                   "WHERE sequencial_titulo_pagar = $1::numeric",
                                       {std::to_string(chave)});
    if (empresa.empty())
        throw Error(QStringLiteral("Título a pagar %1 não encontrado!").arg(chave));
    // Runs on the same connection that is attached to the library's database just below, so the
    // windows work in the session set here.
    scalar(conn.get(), "SELECT kepra.pkg_kepra__set_empresa($1::numeric)", {empresa});
    db::Database database(QStringLiteral("Data_Base"));
    database.attachHandle(conn.get());
    auto* lista = forms::CreateForm<payables::TF_Titulo_Pagar>();
    // Frees the window first and detaches the database second, so the window can still reach its
    // database while it is being freed. Being declared last, it runs before `database` and `conn`
    // are destroyed, also when an error is thrown below.
    struct Libera {
        payables::TF_Titulo_Pagar* l;
        db::Database& d;
        ~Libera()
        {
            l->Free();
            d.attachHandle(nullptr);
        }
    } libera{lista, database};
    lista->show();
    QApplication::processEvents();
    db::Query* q = lista->Q_TituloPagar;
    // The list is already up at this point, so its query is closed, given the key and opened
    // again. It then holds just the wanted title, and B_Altera has that one to open.
    q->Close();
    q->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
    q->Open();
    if (q->IsEmpty())
        throw Error(QStringLiteral("Título a pagar %1 não encontrado!").arg(chave));
    payables::TF_Titulo_Pagar_Detalhe& detalhe = *lista->F_Titulo_Pagar_Detalhe;
    // Stays 1 until the steps have run to their end, so a path that never reaches them cannot
    // report success.
    int codigo = 1;
    bool aberto = false;
    // Queued before the click on purpose: the click is expected to hold in the detail's own event
    // loop, and the timer fires inside that loop once the detail is up. The lambda uses this
    // function's locals by reference, which works because the click returns only after the detail
    // is closed.
    QTimer::singleShot(0, &detalhe, [&] {
        aberto = true;
        // Failures become an exit code right here, since an exception must not travel through Qt's
        // event loop. The message is written at this point, so the outer relatando does not see it
        // again.
        codigo = relatando(
            [&] {
                acoes(detalhe);
                return 0;
            },
            err);
        // The pending edit is dropped before closing. close() can be turned down by the window, so
        // if the detail is still visible reject() ends it; otherwise the click below would not
        // return.
        detalhe.Cancela();
        if (detalhe.isVisible())
            detalhe.close();
        if (detalhe.isVisible())
            detalhe.reject();
    });
    lista->B_AlteraClick(lista->B_Altera);
    // Still false when the click returned without running the queued steps, which means the
    // detail's event loop never ran.
    if (!aberto)
        throw Error(QStringLiteral("Janela do título não mostrada"));
    // Runs after the detail is closed but before Libera, so `depois` can still query through the
    // attached database. Callers with nothing to print pass {}, an empty function that is skipped.
    if (codigo == 0 && depois)
        depois(*lista);
    return codigo;
}

// abreJanelaDoTitulo with every failure written to `err` (exit 1).
int pelaJanelaDoTitulo(qint64 chave, const std::function<void(payables::TF_Titulo_Pagar_Detalhe&)>& acoes,
                       const std::function<void(payables::TF_Titulo_Pagar&)>& depois, QTextStream& err)
{
    // Catches what fails around the detail: the connection, an unknown key, a window that did not
    // show, or an error in `depois`. Errors inside `acoes` have already been turned into a code by
    // then.
    return relatando([&] { return abreJanelaDoTitulo(chave, acoes, depois, err); }, err);
}

// Types into a data control and leaves it, as the user does (its exit runs).
void digitaNoControle(forms::TDBEdit* e, const QString& texto)
{
    // Setting text from code would get past a disabled or read-only control, so what the user
    // could not type is refused here, naming the control's field.
    if (!e->isEnabled() || e->ReadOnly())
        throw Error(QStringLiteral("Campo não editável na janela: %1").arg(e->DataField()));
    // The order follows a user's typing: focus, text, UpdateRecord, and last the exit handler,
    // which is called directly because the focus may not leave the control by itself here. A
    // control without a handler is done after UpdateRecord.
    e->setFocus();
    e->SetText(texto);
    e->UpdateRecord();
    if (e->OnExit)
        e->OnExit(e);
}

// Plays a modal dialog: once it is up, `passos` run; then it is closed if
// still open. An error in the steps is kept in `falha` and raised by the
// caller after the button's click returns.
void tocaDialogo(QDialog* dialogo, const std::function<void()>& passos, std::exception_ptr& falha)
{
    // Call this before the click that opens the dialog: it queues the steps and returns at once,
    // and they run in the event loop the dialog starts. `passos` is copied into the lambda but
    // `falha` is held by reference, so the caller's variable has to live until the click has
    // returned.
    QTimer::singleShot(0, dialogo, [dialogo, passos, &falha] {
        try {
            passos();
        } catch (...) {
            // Kept instead of thrown, because an exception must not leave a slot into Qt's event
            // loop.
            falha = std::current_exception();
        }
        // Also reached after failed steps. Steps that stored their data have normally closed the
        // dialog already; one left open would keep the caller's click from returning.
        if (dialogo->isVisible())
            dialogo->reject();
    });
}

} // namespace

// Prints the title's stored cost lines in the order of their ids, as commitment:object:amount, the
// same layout that --linha takes. It reads the table afresh instead of the tab's query, and the
// callers here run it as `depois`, while the database is still attached.
void ImprimeLinhasDeCusto(qint64 chave, QTextStream& out)
{
    db::Query linhas;
    linhas.SetSQLText(QStringLiteral("SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR FROM "
                                     "KEPRA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :chave "
                                     "ORDER BY ID_CUSTO_TITULO_PAGAR"));
    linhas.ParamByName(QStringLiteral("chave")).SetAsInteger(chave);
    linhas.Open();
    for (linhas.First(); !linhas.Eof(); linhas.Next())
        out << linhas.FieldByName(QStringLiteral("CODIGO_EMPENHO")).AsString() << ':'
            << linhas.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).AsString() << ':'
            << FormataCentavos(linhas.FieldByName(QStringLiteral("VALOR")).AsCents()) << Qt::endl;
}

namespace {

// The cost lines typed one by one into the line dialog of the tab's
// "A&diciona": amount, commitment and cost object, each left in turn, then
// "&Grava".
int rateioPorLinhas(qint64 chave, const QStringList& linhas, QTextStream& out, QTextStream& err)
{
    struct Linha {
        QString empenho, objeto, valor;
    };
    // All lines are read before the window is opened, so a malformed one is refused with nothing
    // stored.
    std::vector<Linha> lidas;
    for (const QString& l : linhas) {
        // Empty parts are kept by split, so "E1::100,50" has three parts with an empty cost object
        // and is accepted, while "E1:100,50" has two and answers -1, which `rateio` turns into the
        // usage text and exit 2.
        const QStringList partes = l.split(QLatin1Char(':'));
        if (partes.size() != 3 || partes[0].trimmed().isEmpty())
            return -1;
        // Called for its check alone, the result is not used: a bad amount throws here, before the
        // window opens, and ends in exit 1 with its message rather than in the usage text.
        CentavosDaOpcao(partes[2]);
        lidas.push_back({partes[0].trimmed(), partes[1].trimmed(), partes[2].trimmed()});
    }
    int antes = 0;
    const int codigo = pelaJanelaDoTitulo(
        chave,
        [&](payables::TF_Titulo_Pagar_Detalhe& detalhe) {
            detalhe.PageControl1->setCurrentWidget(detalhe.Aba(QStringLiteral("TabSheet2")));
            payables::AbaDistribuicao* aba = payables::AbaDistribuicaoDe(detalhe);
            // `antes` is the count of stored lines expected so far; it goes up by one with each
            // line typed.
            antes = aba->Q_Custo_Titulo_Pagar->RecordCount();
            auto* adiciona = detalhe.findChild<QToolButton*>(QStringLiteral("b_adiciona"));
            for (const Linha& l : lidas) {
                // A fresh holder for each line. The steps are queued first, then the click opens
                // the dialog and returns when it is closed.
                std::exception_ptr falha;
                payables::TF_Titulo_Pagar_Detalhe_Custo& d = *aba->F_Custo;
                tocaDialogo(&d, [&] {
                    // The amount is read into cents again and typed in the library's own text
                    // form, so "100,5" and "100.50" both go in as 10050 cents.
                    digitaNoControle(d.DBEdit1, TextoCentavos(CentavosDaOpcao(l.valor)));
                    digitaNoControle(d.DBEdit3, l.empenho);
                    // Without a cost object the field is not touched at all, so it keeps what the
                    // dialog itself has put there.
                    if (!l.objeto.isEmpty())
                        digitaNoControle(d.DBEdit2, l.objeto);
                    d.B_GravaClick(d.B_Grava);
                }, falha);
                adiciona->click();
                // An error from the steps comes first, with its own message. After that the count
                // must have grown by exactly one: with 3 lines before, the first typed line has to
                // give 4 and the second 5. Any other count ends the run silently with exit 1, and
                // the remaining lines are not typed.
                if (falha)
                    std::rethrow_exception(falha);
                // A refusal shown by the button's own handler leaves the line unstored.
                if (aba->Q_Custo_Titulo_Pagar->RecordCount() != ++antes)
                    SilentAbort();
            }
        },
        [&](payables::TF_Titulo_Pagar&) { ImprimeLinhasDeCusto(chave, out); }, err);
    return codigo;
}

// The apportionment table typed into the cost tab's table field and left
// (its description shown), then its apply button: the right to add lines
// checked, the question answered from KF_BATCH_ANSWERS (yes by default).
int rateioPorTabela(qint64 chave, const QString& tabela, QTextStream& out, QTextStream& err)
{
    return pelaJanelaDoTitulo(
        chave,
        [&](payables::TF_Titulo_Pagar_Detalhe& detalhe) {
            detalhe.PageControl1->setCurrentWidget(detalhe.Aba(QStringLiteral("TabSheet2")));
            payables::AbaDistribuicao* aba = payables::AbaDistribuicaoDe(detalhe);
            // isVisibleTo asks whether the field would show whenever the detail does, so a field
            // hidden on this tab is refused as well as a disabled one.
            if (!aba->Edit2->isEnabled() || !aba->Edit2->isVisibleTo(&detalhe))
                throw Error(QStringLiteral("Campo não editável na janela: Tabela de rateio"));
            const int antes = aba->Q_Custo_Titulo_Pagar->RecordCount();
            aba->Edit2->setFocus();
            aba->Edit2->setText(tabela);
            // setText alone does not run the field's exit logic, so it is called by hand, and
            // before the button, as it would be when the user leaves the field to press it.
            aba->Edit2Exit();
            // The click returns when its handler is done, so the count can be compared right
            // after. A table may add several lines at once; therefore the test is for an unchanged
            // count, not for one more.
            aba->SpeedButton5->click();
            // A refusal or a "no" shown by the button's handler adds nothing.
            if (aba->Q_Custo_Titulo_Pagar->RecordCount() == antes)
                SilentAbort();
        },
        [&](payables::TF_Titulo_Pagar&) { ImprimeLinhasDeCusto(chave, out); }, err);
}

// Prints the title's occurrences, oldest first, as id, code and complement, then one "titulo" line
// with the title's number and due date. The columns are read by position, so the order in the
// SELECT is the order of the output.
void imprimeOcorrencias(qint64 chave, QTextStream& out)
{
    db::Query h;
    h.SetSQLText(QStringLiteral("SELECT ID_HISTORICO_OCORRENCIA, CODIGO_OCORRENCIA, COMPLEMENTO FROM "
                                "KEPRA_FIN.HISTORICO_OCORRENCIA WHERE SEQUENCIAL_TITULO_PAGAR = :chave "
                                "ORDER BY DATA_CRIACAO, ID_HISTORICO_OCORRENCIA"));
    h.ParamByName(QStringLiteral("chave")).SetAsInteger(chave);
    h.Open();
    for (h.First(); !h.Eof(); h.Next())
        out << h.Fields(0).AsString() << '\t' << h.Fields(1).AsString() << '\t' << h.Fields(2).AsString() << Qt::endl;
    db::Query t;
    t.SetSQLText(QStringLiteral("SELECT NUMERO_TITULO, DATA_VENCIMENTO FROM KEPRA_FIN.TITULO_PAGAR "
                                "WHERE SEQUENCIAL_TITULO_PAGAR = :chave"));
    t.ParamByName(QStringLiteral("chave")).SetAsInteger(chave);
    // Read without a loop: the filter is the title's own key, and the window has already found
    // that title.
    t.Open();
    out << "titulo\t" << t.Fields(0).AsString() << '\t'
        << t.Fields(1).AsDateTime().date().toString(QStringLiteral("dd/MM/yyyy")) << Qt::endl;
}

// Adds or deletes one occurrence through the tab's own buttons, then prints the resulting list.
// Success is judged by the number of rows before and after, because a refusal by a button's
// handler does not come back as a value.
int ocorrencia(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QHash<QString, QString> o;
    QSet<QString> ligadas;
    bool ok = false;
    const bool valido =
        leArgumentos(args, {"chave", "tipo", "complemento", "observacao", "exclui"}, {}, o, ligadas);
    // A missing --chave reads as an empty text, which does not convert, so `ok` covers both the
    // absent and the malformed key.
    const qint64 chave = o.value(QStringLiteral("chave")).toLongLong(&ok);
    const bool exclui = o.contains(QStringLiteral("exclui"));
    // The comparison refuses both and neither: with --tipo and --exclui together both sides are
    // true, with none both are false. Exactly one of them makes the sides differ.
    if (!valido || !ok || chave <= 0 || exclui == o.contains(QStringLiteral("tipo"))) {
        err << "uso:" << kUsoAbasTituloPagar;
        return 2;
    }
    return pelaJanelaDoTitulo(
        chave,
        [&](payables::TF_Titulo_Pagar_Detalhe& detalhe) {
            detalhe.PageControl1->setCurrentWidget(detalhe.Aba(QStringLiteral("TabSheet5")));
            auto* aba = detalhe.findChild<payables::AbaOcorrencias*>(QStringLiteral("AbaOcorrencias"));
            // A reference to the tab's own query, not a copy: the reload by AbreHistorico further
            // down is seen through it.
            db::Query& h = *aba->Q_HistoricoOcorrencia;
            const int antes = h.RecordCount();
            if (exclui) {
                bool numero = false;
                const qint64 id = o.value(QStringLiteral("exclui")).toLongLong(&numero);
                // Locate does more than check the id: it moves the tab's query to that row, and
                // the delete button pressed next is given no id of its own.
                if (!numero || !h.Locate(QStringLiteral("ID_HISTORICO_OCORRENCIA"), {id}))
                    throw Error(QStringLiteral("Ocorrência %1 não encontrada no título!").arg(o.value(QStringLiteral("exclui"))));
                aba->b_del_ocorrencia->click();
            } else {
                std::exception_ptr falha;
                payables::TF_Titulo_Pagar_Detalhe_Ocorrencia& d = *aba->F_Ocorrencia;
                tocaDialogo(&d, [&] {
                    digitaNoControle(d.DBEdit1, o.value(QStringLiteral("tipo")));
                    // On to the complement, as the user tabs there.
                    d.AdrockMaskEdit1->setFocus();
                    // Presence counts, not content: an option given with an empty text still sets
                    // the field, one left out leaves the field as the dialog has it.
                    if (o.contains(QStringLiteral("complemento"))) {
                        if (!d.AdrockMaskEdit1->isEnabled())
                            throw Error(QStringLiteral("Campo não editável na janela: COMPLEMENTO"));
                        d.AdrockMaskEdit1->setText(o.value(QStringLiteral("complemento")));
                    }
                    if (o.contains(QStringLiteral("observacao")))
                        d.DBMemo1->setPlainText(o.value(QStringLiteral("observacao")));
                    d.B_GravaClick(d.B_Grava);
                }, falha);
                aba->b_add_ocorrencia->click();
                if (falha)
                    std::rethrow_exception(falha);
            }
            // The history is reloaded before counting, so the comparison is made on stored rows.
            // Adding and deleting both change the count; an unchanged one means nothing was done,
            // and the command ends silently with exit 1.
            aba->AbreHistorico();
            if (h.RecordCount() == antes)
                SilentAbort();
        },
        [&](payables::TF_Titulo_Pagar&) { imprimeOcorrencias(chave, out); }, err);
}

// "Im&prime" of the payment-history tab, the report written to `pdf`; prints
// what the tab shows.
int historico(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QHash<QString, QString> o;
    QSet<QString> ligadas;
    bool ok = false;
    const bool valido = leArgumentos(args, {"chave", "pdf"}, {}, o, ligadas);
    const qint64 chave = o.value(QStringLiteral("chave")).toLongLong(&ok);
    if (!valido || !ok || chave <= 0 || o.value(QStringLiteral("pdf")).isEmpty()) {
        err << "uso:" << kUsoAbasTituloPagar;
        return 2;
    }
    return pelaJanelaDoTitulo(
        chave,
        [&](payables::TF_Titulo_Pagar_Detalhe& detalhe) {
            detalhe.PageControl1->setCurrentWidget(detalhe.Aba(QStringLiteral("TabSheet3")));
            auto* aba = detalhe.findChild<payables::AbaHistorico*>(QStringLiteral("AbaHistorico"));
            int paginas = 0;
            // Replaces the way the tab shows its report: it is rendered to the PDF and the page
            // count kept. The lambda refers to locals of these steps, so it must be in place
            // before b_imprimirClick and is of use only until they end.
            aba->MostraRelatorio = [&](report::Report& r) {
                paginas = report::renderToPdf(r, o.value(QStringLiteral("pdf")));
            };
            // isHidden tells whether the label itself was hidden, whatever its parents' state;
            // isVisible would also be false for a label whose window or page is not showing.
            const auto linha = [&out](const QString& rotulo, const QLabel* valor) {
                if (!valor->isHidden())
                    out << rotulo << '\t' << valor->text() << Qt::endl;
            };
            linha(QStringLiteral("Original"), aba->LOriginal);
            linha(QStringLiteral("Atualizado"), aba->LAtualizado);
            // These two captions are taken from the window's legend labels rather than fixed here,
            // so the output follows the text the tab shows.
            linha(aba->LLiquidadoNLegenda->text(), aba->LLiquidadoN);
            linha(aba->LLiquidado1ELegenda->text(), aba->LLiquidado1E);
            linha(QStringLiteral("Em Aberto"), aba->LEmAberto);
            // The panel has to be asked separately: labels inside a hidden panel do not count as
            // hidden themselves and would be printed.
            if (!aba->p_Total->isHidden()) {
                linha(QStringLiteral("Compensado"), aba->LCompensado);
                linha(QStringLiteral("Ressarcido"), aba->LRessarcido);
                linha(QStringLiteral("Saldo"), aba->LSaldo);
            }
            // The advance grids as the tabs show them: the payments made with
            // this advance ("Tipo Baixa") and the advances that paid this title.
            const auto linhasDaGrade = [&out](const char* rotulo, db::Query& q, const char* chave) {
                for (q.First(); !q.Eof(); q.Next())
                    out << rotulo << '\t' << q.FieldByName(QString::fromLatin1(chave)).AsString() << '\t'
                        << q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString() << '\t'
                        << FormataCentavos(q.FieldByName(QStringLiteral("VALOR_PAGO")).AsCents()) << Qt::endl;
            };
            if (!aba->gbTipoBaixa->isHidden())
                linhasDaGrade("Tipo Baixa", *aba->Q_TipoBaixa, "SEQUENCIAL_TITULO_PAGAR");
            QTabWidget* abas = detalhe.PageControl1;
            if (abas->isTabVisible(abas->indexOf(detalhe.Aba(QStringLiteral("tabTitulosAdiantamento")))))
                linhasDaGrade("Títulos de Adiantamento", *aba->Q_TitulosAdiantamento, "SEQUENCIAL_TITULO_ADIANTAMENTO");
            // Printing comes last, so the figures are already written if the report fails.
            // `paginas` is filled during this call and would still be 0 before it.
            aba->b_imprimirClick();
            out << "pdf\t" << paginas << Qt::endl;
        },
        {}, err);
}

// Generates a title's instalments through their own window, without the list and detail: the title
// is read by a query here and handed to the window, the options are put into its controls, and its
// OK button does the work. The instalments generated are then printed.
int parcelas(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QHash<QString, QString> o;
    QSet<QString> ligadas;
    bool ok = false;
    const bool valido = leArgumentos(args, {"chave", "quantidade", "dias", "inicio", "previsao"},
                                     {"dia-fixo", "data-fixa"}, o, ligadas);
    const qint64 chave = o.value(QStringLiteral("chave")).toLongLong(&ok);
    // Counts the due-date modes asked for: each flag is one and --dias is another. "--dias 30
    // --dia-fixo" gives 2 and is refused; 0 is allowed and falls back to projecting by days.
    const int modos = int(ligadas.size()) + (o.contains(QStringLiteral("dias")) ? 1 : 0);
    if (!valido || !ok || chave <= 0 || !o.contains(QStringLiteral("quantidade")) || modos > 1) {
        err << "uso:" << kUsoAbasTituloPagar;
        return 2;
    }
    return naSessao(
        [&] {
            db::Query titulo;
            titulo.SetSQLText(QStringLiteral("SELECT T.*, E.RAZAO_SOCIAL RAZAO_SOCIAL_LOCAL FROM KEPRA_FIN.TITULO_PAGAR T "
                                             "LEFT JOIN KEPRA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL "
                                             "WHERE T.SEQUENCIAL_TITULO_PAGAR = :chave"));
            titulo.ParamByName(QStringLiteral("chave")).SetAsInteger(chave);
            titulo.SetCachedUpdates(true);
            titulo.Open();
            if (titulo.IsEmpty())
                throw Error(QStringLiteral("Título a pagar %1 não encontrado!").arg(chave));
            auto* janela = forms::CreateForm<payables::TF_GerarParcelasContasPagar>();
            // Declared after `titulo`, so the window is freed before the query it points to is
            // destroyed.
            struct Libera {
                payables::TF_GerarParcelasContasPagar* j;
                ~Libera() { j->Free(); }
            } libera{janela};
            // The window keeps a pointer to the title's query, so this has to be set before
            // Prepara and FormShow. FormShow is called by hand because these steps do not show the
            // window.
            janela->detalhe.titulo = &titulo;
            janela->Prepara();
            janela->FormShow(janela);
            janela->Edit1->setText(o.value(QStringLiteral("quantidade")));
            auto modo = payables::ModoVencimento::ProjecaoDias;
            if (ligadas.contains(QStringLiteral("dia-fixo")))
                modo = payables::ModoVencimento::DiaFixo;
            else if (ligadas.contains(QStringLiteral("data-fixa")))
                modo = payables::ModoVencimento::DataFixa;
            // The enum value is used directly as the radio item's index, so the order of
            // ModoVencimento and that of the items must agree. The mode is chosen before the dates
            // and days are filled in, as the click handler runs right after it.
            janela->AdrockRadioGroup1->SetItemIndex(int(modo));
            janela->AdrockRadioGroup1Click(janela->AdrockRadioGroup1);
            if (o.contains(QStringLiteral("inicio")))
                janela->cxDateEdit1->setDate(DataDaOpcao(o.value(QStringLiteral("inicio"))));
            if (o.contains(QStringLiteral("dias")))
                janela->Edit2->setText(o.value(QStringLiteral("dias")));
            if (o.contains(QStringLiteral("previsao"))) {
                // "12:05/03/2025" gives the place "12" and the date 5 March 2025. Without a colon
                // the whole text is the place, and the date edit is set to its minimum date.
                const QStringList partes = o.value(QStringLiteral("previsao")).split(QLatin1Char(':'));
                janela->cxRadioGroup1->SetItemIndex(1);
                janela->cxRadioGroup1Click(janela->cxRadioGroup1);
                janela->EditEmpresaLocal->setText(partes.value(0));
                janela->EditEmpresaLocalExit(janela->EditEmpresaLocal);
                janela->cxDateEdit2->setDate(partes.size() > 1 ? DataDaOpcao(partes[1]) : janela->cxDateEdit2->minimumDate());
            }
            janela->B_OK->click();
            // The result is judged after the click. A quantity that is not a number is exit 1, and
            // so is a positive one that generated nothing; zero or less without instalments ends
            // in exit 0 and prints no line.
            bool inteiro = false;
            const int n = janela->Edit1->text().trimmed().toInt(&inteiro);
            if (!inteiro || (n > 0 && janela->geradas.empty()))
                return 1;
            for (const auto& p : janela->geradas)
                out << p.chave << '\t' << p.numero << '\t' << p.vencimento.toString(QStringLiteral("dd/MM/yyyy")) << '\t'
                    << FormataCentavos(p.valorCentavos) << Qt::endl;
            return 0;
        },
        err);
}

// "&Adiciona" of the attachments tab with its dialog played: the file
// chooser of "B_Anexo" answered from KF_BATCH_FILES (the command puts the
// --arquivo path there), the description typed, "&Grava". Prints the new
// row's "<id>\t<name>".
void anexaPeloDialogo(payables::AbaAnexos& aba, const QString& arquivo, const QString& descricao, QTextStream& out)
{
    db::Query& anexos = *aba.Q_TituloPagarAnexos;
    // The ids present before the dialog, so that the row it adds can be told apart afterwards
    // without relying on its position.
    QSet<qint64> antes;
    for (anexos.First(); !anexos.Eof(); anexos.Next())
        antes.insert(anexos.FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS")).AsLargeInt());
    // Has to be set before B_Anexo is clicked, since the file chooser takes its answer from here.
    qputenv("KF_BATCH_FILES", arquivo.toUtf8());
    BatchMessageService lote;
    setMessageService(&lote);
    // Declared after `lote`, so the service is unregistered before the object it points to is
    // destroyed, also when an error is thrown.
    struct Restaura {
        ~Restaura() { setMessageService(nullptr); }
    } restaura;
    // The tab adds only to a title open for editing; a read-only one is
    // just refreshed.
    const bool editavel = payables::AbaDoTitulo::Editando(aba.Titulo());
    payables::TF_Titulo_Pagar_Detalhe_Anexos& d = *aba.F_Anexos;
    std::exception_ptr falha;
    tocaDialogo(&d, [&] {
        d.B_Anexo->click();
        DigitaNoCampo(d, QStringLiteral("DESCRICAO"), descricao);
        d.B_Grava->click();
    }, falha);
    aba.B_AdicionaAnexos->click();
    if (falha)
        std::rethrow_exception(falha);
    // The first id not seen before is the new attachment. Finding none falls through to the two
    // refusals below, and `editavel`, read before the click, decides which one applies.
    for (anexos.First(); !anexos.Eof(); anexos.Next()) {
        const qint64 id = anexos.FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS")).AsLargeInt();
        if (!antes.contains(id)) {
            out << id << '\t' << anexos.FieldByName(QStringLiteral("NOME_ARQUIVO")).AsString() << Qt::endl;
            return;
        }
    }
    if (!editavel)
        throw Error(QStringLiteral("Título %1 somente para consulta: nenhum anexo adicionado").arg(aba.ChaveTitulo()));
    // The dialog's refusal was shown; nothing was stored.
    SilentAbort();
}

// The click on the file name of the row `id` in the tab's grid, as the user
// clicks it: the grid moves to the row and the tab writes the file into the
// private folder and opens it. Prints the written path.
void abrePelaGrade(payables::AbaAnexos& aba, const QString& id, QTextStream& out)
{
    bool numero = false;
    const qint64 chave = id.toLongLong(&numero);
    db::Query& anexos = *aba.Q_TituloPagarAnexos;
    // Besides checking that the id belongs to this title, Locate moves the tab's query to the row,
    // whose record number is used below to find the grid row.
    if (!numero || !anexos.Locate(QStringLiteral("ID_TITULO_PAGAR_ANEXOS"), {chave}))
        throw Error(QStringLiteral("Anexo %1 não encontrado!").arg(id));
    forms::TcxGridDBTableView* grade = aba.cxGridAnexos;
    // The column is found by its field name, so its place in the grid may change without breaking
    // the click.
    int coluna = -1;
    for (int i = 0; i < int(grade->Columns().size()); ++i)
        if (grade->ColumnAt(i)->FieldName() == QLatin1String("NOME_ARQUIVO"))
            coluna = i;
    // RecNo counts from 1 and the grid's records from 0: the third record is asked for as 2, and
    // RowOfRecord then gives the row on which the grid shows it.
    const QModelIndex celula = grade->model()->index(grade->RowOfRecord(anexos.RecNo() - 1), coluna);
    QString aberto;
    // The current handler is kept and wrapped, so the path can be noted while the file is opened
    // as before; when no handler was set, AbreArquivo opens it.
    const auto abre = aba.Abre;
    aba.Abre = [&](const QString& caminho) {
        aberto = caminho;
        return abre ? abre(caminho) : AbreArquivo(caminho);
    };
    grade->setCurrentIndex(celula);
    // Moving the current cell does not emit `clicked`, so the signal is sent by hand to start the
    // tab's own handler.
    Q_EMIT grade->clicked(celula);
    // The wrapper refers to locals of this function, so the former handler is put back before they
    // go. An empty path afterwards means that the tab never got as far as opening a file.
    aba.Abre = abre;
    if (aberto.isEmpty())
        SilentAbort();
    out << aberto << Qt::endl;
}

// The attachments tab of the title's detail: a file added through its
// dialog, or a stored one opened by a click on its name.
int anexo(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QHash<QString, QString> o;
    QSet<QString> ligadas;
    bool ok = false;
    const bool valido = leArgumentos(args, {"chave", "arquivo", "descricao", "abre"}, {}, o, ligadas);
    const qint64 chave = o.value(QStringLiteral("chave")).toLongLong(&ok);
    const bool abre = o.contains(QStringLiteral("abre"));
    const bool anexa = o.contains(QStringLiteral("arquivo"));
    // Exactly one of --arquivo and --abre has to be given: both or neither make the two sides
    // equal and lead to the usage text.
    if (!valido || !ok || chave <= 0 || abre == anexa) {
        err << "uso:" << kUsoAbasTituloPagar;
        return 2;
    }
    return pelaJanelaDoTitulo(
        chave,
        [&](payables::TF_Titulo_Pagar_Detalhe& detalhe) {
            detalhe.PageControl1->setCurrentWidget(detalhe.Aba(QStringLiteral("tabAnexos")));
            auto* aba = detalhe.findChild<payables::AbaAnexos*>(QStringLiteral("AbaAnexos"));
            if (anexa)
                anexaPeloDialogo(*aba, o.value(QStringLiteral("arquivo")), o.value(QStringLiteral("descricao")), out);
            else
                abrePelaGrade(*aba, o.value(QStringLiteral("abre")), out);
        },
        {}, err);
}

// Spreads a title's cost either by the lines given or by a stored table, and picks the road by
// which option came. Both roads print the title's cost lines when they succeed.
int rateio(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QHash<QString, QString> o;
    QHash<QString, QStringList> listas;
    bool ok = false;
    const bool valido = leRepetidas(args, {"chave", "tabela"}, {"linha"}, o, listas);
    const qint64 chave = o.value(QStringLiteral("chave")).toLongLong(&ok);
    const QStringList linhas = listas.value(QStringLiteral("linha"));
    // True when --tabela and --linha are both present or both missing, since the two sides are
    // then equal.
    if (!valido || !ok || chave <= 0 || o.contains(QStringLiteral("tabela")) == !linhas.isEmpty()) {
        err << "uso:" << kUsoAbasTituloPagar;
        return 2;
    }
    // The lines are parsed before the title's window has its own error handling, so a bad amount
    // would otherwise leave as an exception. Codes from 0 up are final; -1 marks a line of the
    // wrong shape.
    if (!linhas.isEmpty())
        return relatando(
            [&] {
                const int codigo = rateioPorLinhas(chave, linhas, out, err);
                if (codigo >= 0)
                    return codigo;
                err << "uso:" << kUsoAbasTituloPagar;
                return 2;
            },
            err);
    return rateioPorTabela(chave, o.value(QStringLiteral("tabela")), out, err);
}

} // namespace

// Runs the sub-command named by `sub` and answers its exit code: 0 done, 1 refused or failed, 2
// bad usage. An unknown word answers nullopt with nothing printed, so the caller can tell it apart
// from a failed run.
std::optional<int> runTituloPagarAbaCommand(const QString& sub, const QStringList& args, QTextStream& out,
                                            QTextStream& err)
{
    if (sub == QLatin1String("parcelas"))
        return parcelas(args, out, err);
    if (sub == QLatin1String("rateio"))
        return rateio(args, out, err);
    if (sub == QLatin1String("anexo"))
        return anexo(args, out, err);
    if (sub == QLatin1String("ocorrencia"))
        return ocorrencia(args, out, err);
    if (sub == QLatin1String("historico"))
        return historico(args, out, err);
    return std::nullopt;
}

} // namespace kf::host
