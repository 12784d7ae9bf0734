// kepra-host titulo-receber (titulo_receber_command.h). The export road runs
// the real library; the search road links the receivables layer into the host
// and drives its window, as kepra-host listagem does with the listing.
#include "host/titulo_receber_command.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/util/conversion_error.h"
#include "host/digitacao.h"
#include "host/host_connection.h"
#include "host/janela_exportada.h"
#include "host/library_loader.h"
#include "host/titulo_receber_acoes_command.h"
#include "receivables/janelas_receber.h"
#include "receivables/titulo_receber_detalhe.h"
#include "receivables/titulo_receber_lista.h"
#include "receivables/titulo_receber_regras.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QThread>
#include <QTimer>

#include <functional>

namespace kf::host {

namespace {

// Drives the receivable-title windows as a user would, by one of two roads. One loads the library,
// calls its export and works the windows through Qt widgets found by name (the plain list,
// "--exportacao", historico, boleto); the other creates the list window in this process through
// noProcesso and calls its handlers directly (pesquisa, novo, altera, consulta, reabre). Where a
// detail window or dialog blocks the caller, a timer prepared beforehand types and closes inside
// that window's event loop. runTituloReceberCommand parses and dispatches, and offers names it
// does not know to runAcoesTituloReceber.
const char* const kUso =
    "uso: kepra-host titulo-receber [--modal]\n"
    "       kepra-host titulo-receber novo [--exportacao] CAMPO=valor ...\n"
    "       kepra-host titulo-receber altera [--exportacao] --chave N CAMPO=valor ...\n"
    "       kepra-host titulo-receber reabre --chave N [CAMPO=valor ...]\n"
    "       kepra-host titulo-receber historico --chave N\n"
    "       kepra-host titulo-receber consulta --chave N\n"
    "       kepra-host titulo-receber boleto --chave N (--visualiza | --imprime) [--justificativa T]\n"
    "       kepra-host titulo-receber pesquisa [--empresa N] [--abertos] [--liquidados] [--vencidos]\n"
    "         [--campo \"<campo>\" --operador <op> --texto T] [--caixa maiusculas|minusculas|identico]\n"
    "         [--periodo d1 d2]\n";

// The shown list window: a top-level window holding the title grid.
QTableView* gradeMostrada()
{
    // The window is recognised by the grid it holds, not by its own name, and a hidden one does
    // not count. The result is null until the list is on the screen.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            if (auto* grade = w->findChild<QTableView*>(QStringLiteral("view_TituloReceber")))
                return grade;
    return nullptr;
}

// The export through the loaded library; in batch mode the list is closed
// once shown and its rows counted.
int pelaExportacao(const QStringList& args, QTextStream& out, QTextStream& err)
{
    bool modal = false;
    if (!LeOpcaoModal(args, modal)) {
        err << kUso;
        return 2;
    }
    int linhas = -1;
    const auto fecha = [&linhas] {
        QTableView* grade = gradeMostrada();
        // False reports that the grid is not up yet; nothing has been counted or closed at that
        // point.
        if (!grade)
            return false;
        // The list reads as the grid scrolls: scroll to the end first.
        QAbstractItemModel* modelo = grade->model();
        // rowCount covers only the rows already fetched, so without this loop the printed total
        // would fall short on a long list.
        while (modelo && modelo->canFetchMore(QModelIndex()))
            modelo->fetchMore(QModelIndex());
        linhas = modelo ? modelo->rowCount() : 0;
        grade->window()->close();
        return true;
    };
    bool fechada = false;
    if (!MostraJanelaExportada("ex_titulo_receber", modal, fecha, fechada, err))
        return 1;
    // Outside batch mode no total is printed, and 0 means only that MostraJanelaExportada reported
    // no failure.
    if (qEnvironmentVariable("KF_BATCH") != QLatin1String("1"))
        return 0;
    // In batch mode a list that was not closed by fecha has no count to print, so it ends as a
    // failure.
    if (!fechada)
        return 1;
    out << linhas << " título(s)" << Qt::endl;
    return 0;
}

// The top-level window of that name, shown.
QWidget* janelaMostrada(const QString& nome)
{
    // The name must match exactly, and a window that exists but is hidden is passed over.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == nome)
            return w;
    return nullptr;
}

// The list grid's row showing the title (its "Chave" column), read to its
// end first; -1 when the list does not show it.
int linhaDoTitulo(QTableView& grade, qint64 chave)
{
    QAbstractItemModel* modelo = grade.model();
    if (!modelo)
        return -1;
    while (modelo->canFetchMore(QModelIndex()))
        modelo->fetchMore(QModelIndex());
    int coluna = -1;
    // The column is found by its caption, so the grid's column order does not matter; the loop
    // stops at the first match.
    for (int c = 0; c < modelo->columnCount() && coluna < 0; ++c)
        if (modelo->headerData(c, Qt::Horizontal).toString() == QLatin1String("Chave"))
            coluna = c;
    // The cell is compared as a number after its dots are removed, so "1.234" matches key 1234.
    // Without a "Chave" column the loop does not run and the result is -1.
    for (int r = 0; coluna >= 0 && r < modelo->rowCount(); ++r)
        if (modelo->index(r, coluna).data().toString().remove(QLatin1Char('.')).toLongLong() == chave)
            return r;
    return -1;
}

// The list searched again over every company and situation, as the user
// would choose it (only Qt's own classes across the library's boundary).
void mostraTodosOsTitulos(QWidget& lista)
{
    // findData gives -1 when no entry carries 0, and qMax then falls back to the first entry
    // instead of clearing the selection.
    if (auto* empresas = lista.findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1")))
        empresas->setCurrentIndex(qMax(0, empresas->findData(qint64(0))));
    // The boxes are recognised by their captions, so other check boxes in the window keep their
    // state.
    for (QCheckBox* c : lista.findChildren<QCheckBox*>())
        if (QStringList{QStringLiteral("Abertos"), QStringLiteral("Liquidados"), QStringLiteral("Vencidos")}.contains(c->text()))
            c->setChecked(true);
    // Pressed last, so that the search runs with the company and situations set above.
    if (auto* pesquisa = lista.findChild<QToolButton*>(QStringLiteral("B_Pesquisa")))
        pesquisa->click();
}

// The rows of the write-off grid of the detail window: receipt date, kind,
// document, situation and net value, tab-separated.
void imprimeBaixas(QWidget& detalhe, QTextStream& out)
{
    auto* grade = detalhe.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    QAbstractItemModel* modelo = grade ? grade->model() : nullptr;
    if (!modelo)
        throw Error(QStringLiteral("Janela sem o histórico de recebimentos"));
    // The captions drive the outer loop, so the columns print in this fixed order wherever the
    // grid has them. A caption the grid lacks is left out, which makes the lines one field
    // shorter.
    QList<int> colunas;
    for (const char* legenda : {"Recebimento", "Espécie", "Documento", "Situação", "Valor Líquido"})
        for (int c = 0; c < modelo->columnCount(); ++c)
            if (modelo->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(legenda))
                colunas << c;
    for (int r = 0; r < modelo->rowCount(); ++r) {
        QStringList campos;
        for (int c : colunas)
            campos << modelo->index(r, c).data().toString();
        out << campos.join(QLatin1Char('\t')) << '\n';
    }
}

// A title through the export in the loaded library: the list is shown, its
// "Novo" (chave 0) or, with the title chosen in its grid, its "Altera" opens
// the detail window, each value is typed into the control bound to the field
// (found by its DataField property) and left, and the window is closed; the
// close question is answered from KF_BATCH_ANSWERS ("yes" saves). Only Qt's
// own classes are touched across the library's boundary. Prints the key
// when the title was stored (a changed title: when its stored row changed).
int detalhePelaExportacao(const QStringList& pares, qint64 alterar, QTextStream& out, QTextStream& err,
                          const std::function<void(QWidget&)>& leitura = {})
{
    // Set before the library is loaded and its windows open, so batch mode is already on when the
    // first message or question comes.
    qputenv("KF_BATCH", "1");
    QString chave, falha;
    bool salvo = false;
    try {
        Conn conn = connect("");
        // Hashing the row's whole text makes a change in any column show, without naming the
        // columns here.
        const auto linhaGravada = [&] {
            return scalar(conn.get(),
                          "SELECT md5(t::text) FROM kepra_fin.titulo_receber t WHERE sequencial_titulo_receber = $1",
                          {std::to_string(alterar)});
        };
        const std::string antes = alterar ? linhaGravada() : std::string();
        // Declared after conn, so it is destroyed first and does not outlive the connection that
        // DBSync hands over on the next line.
        LoadedLibrary lib;
        lib.DBSync(conn.get());
        using Export = void (*)(void*, bool);
        auto exporta = reinterpret_cast<Export>(lib.symbol("ex_titulo_receber"));
        int tentativas = 0;
        QTimer timer;
        timer.setInterval(10);
        // Runs inside the detail window's own event loop.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* detalhe = janelaMostrada(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"));
            if (!detalhe)
                return;
            // The values are typed only on the first tick that finds the window; later ticks just
            // try to leave it. After the increment the counter reads 1 and 2 for the two close()
            // calls and 3 for reject().
            if (tentativas++ == 0) {
                // Qt gives keyboard focus only within the active window, and the entry and exit of
                // the fields below depend on focus.
                detalhe->activateWindow();
                QApplication::processEvents();
                if (leitura)
                    guarded([&] { leitura(*detalhe); });
                for (const QString& par : pares) {
                    const qsizetype igual = par.indexOf(QLatin1Char('='));
                    const QString campo = igual > 0 ? par.left(igual) : par;
                    // The loop has no break, so if several controls are bound to the field the
                    // last one found is used. The name is compared without regard to case, and a
                    // disabled control is treated like a missing one.
                    QWidget* w = nullptr;
                    for (QWidget* c : detalhe->findChildren<QWidget*>())
                        if (c->property("DataField").toString().compare(campo, Qt::CaseInsensitive) == 0)
                            w = c;
                    if (!w || !w->isEnabled()) {
                        // Ends the typing. With falha set, this same tick goes to reject() below,
                        // so close() and its question are not tried on a half-filled window.
                        falha = QStringLiteral("Campo sem controle na janela: %1").arg(campo);
                        break;
                    }
                    w->setFocus(Qt::TabFocusReason);
                    if (auto* data = qobject_cast<QDateEdit*>(w))
                        data->setDate(QDate::fromString(par.mid(igual + 1), QStringLiteral("dd/MM/yyyy")));
                    else if (auto* edit = qobject_cast<QLineEdit*>(w); edit && !edit->isReadOnly())
                        edit->setText(par.mid(igual + 1));
                    else {
                        falha = QStringLiteral("Campo não editável na janela: %1").arg(campo);
                        break;
                    }
                    // Leaving the control lets its exit handling run before the next value is
                    // typed.
                    w->clearFocus();
                }
                // Read while the window is still up, after the typing. The key is what the success
                // tests further down compare or look up, so a window without this control counts
                // as not saved.
                if (auto* c = detalhe->findChild<QLineEdit*>(QStringLiteral("edtChave")))
                    chave = c->text();
            }
            // The close question decides; a refused save keeps the window
            // open for the next answer, and the third try closes it as is.
            if (tentativas <= 2 && falha.isEmpty())
                detalhe->close();
            else if (auto* d = qobject_cast<QDialog*>(detalhe))
                d->reject();
        });
        try {
            exporta(nullptr, false);
            // Lets pending events run, so that the list is on the screen when it is looked up by
            // name.
            QApplication::processEvents();
            QWidget* lista = janelaMostrada(QStringLiteral("F_Titulo_Receber_Novo"));
            auto* botao = lista ? lista->findChild<QToolButton*>(alterar ? QStringLiteral("B_Altera") : QStringLiteral("B_Novo"))
                                : nullptr;
            if (!botao)
                throw Error(QStringLiteral("Janela de títulos não mostrada"));
            if (alterar) {
                auto* grade = lista->findChild<QTableView*>(QStringLiteral("view_TituloReceber"));
                // The list is searched first as it opened; its filters are widened only when the
                // title is not there, and a second miss is an error. A missing grid also leaves
                // linha at -1, so the throw below keeps a null grade from being used.
                int linha = grade ? linhaDoTitulo(*grade, alterar) : -1;
                if (grade && linha < 0) {
                    mostraTodosOsTitulos(*lista);
                    linha = linhaDoTitulo(*grade, alterar);
                }
                if (linha < 0)
                    throw Error(QStringLiteral("Título %1 não encontrado na lista").arg(alterar));
                // "Altera" works on the title chosen in the grid, so the row is made current
                // before the button is pressed.
                grade->setCurrentIndex(grade->model()->index(linha, 0));
            }
            // The company chosen in the list gives the new title its company.
            for (const QString& par : pares)
                if (!alterar && par.startsWith(QLatin1String("CODIGO_EMPRESA="), Qt::CaseInsensitive))
                    if (auto* empresas = lista->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"))) {
                        // "CODIGO_EMPRESA=" is 15 characters long, so mid(15) of
                        // "CODIGO_EMPRESA=3" is "3". The pair also stays in pares and is typed in
                        // the detail window like the others.
                        const int i = empresas->findData(par.mid(15).toLongLong());
                        if (i < 0)
                            throw Error(QStringLiteral("Empresa %1 não encontrada ou não permitida").arg(par.mid(15)));
                        empresas->setCurrentIndex(i);
                    }
            // click() does not return until the detail window has closed, so the timer must be
            // running before it. It is stopped before the list is closed.
            timer.start();
            botao->click();
            timer.stop();
            lista->close();
        } catch (const Abort&) {
        } catch (const Error& e) {
            falha = e.message();
        }
        QApplication::processEvents();
        // A reading succeeds when the detail showed the requested key. A change also needs the
        // stored row's hash to differ, so a save that leaves the row as it was counts as not
        // altered. A new title needs its key to be found in the table, since a key on the screen
        // alone does not prove a save.
        if (leitura)
            salvo = falha.isEmpty() && chave == QString::number(alterar);
        else if (alterar)
            salvo = falha.isEmpty() && chave == QString::number(alterar) && linhaGravada() != antes;
        else
            salvo = !chave.isEmpty() &&
                    scalar(conn.get(), "SELECT count(*) FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = $1",
                           {chave.toStdString()}) == "1";
        // Reached after a refusal too, because the inner catches record the message and let the
        // run go on to its end.
        lib.LibExit();
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()).trimmed() << Qt::endl;
        return 1;
    }
    if (!falha.isEmpty())
        err << falha << Qt::endl;
    if (!salvo) {
        // Said only when a change failed with no reason recorded; a recorded one has just been
        // printed.
        if (alterar && !leitura && falha.isEmpty())
            err << QStringLiteral("Título %1 não alterado").arg(alterar) << Qt::endl;
        return 1;
    }
    if (!leitura)
        out << chave << Qt::endl;
    return 0;
}

// The list's "&Boleto" through the loaded library, as the user presses it
// for one title: the list shown, searched for the title's key over every
// company and situation, every row selected, the button pressed; the
// confirmation is answered from KF_BATCH_ANSWERS and the options dialog,
// once it shows, takes the justification and the chosen button. Only Qt's
// own classes are touched across the library's boundary. Prints the title's
// "Gerado" cell of the reopened list and its inconsistencies; 0 when the
// title shows "Sim".
int boletoPelaExportacao(qint64 chave, bool visualiza, const QString& justificativa, QTextStream& out,
                         QTextStream& err)
{
    qputenv("KF_BATCH", "1");
    QString gerado, falha;
    QStringList inconsistencias;
    try {
        Conn conn = connect("");
        LoadedLibrary lib;
        lib.DBSync(conn.get());
        using Export = void (*)(void*, bool);
        auto exporta = reinterpret_cast<Export>(lib.symbol("ex_titulo_receber"));
        // Keeps the answer to one: the timer goes on ticking every 10 ms and could find the same
        // dialog still open.
        bool respondido = false;
        QTimer timer;
        timer.setInterval(10);
        // Runs inside the options dialog's own event loop.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // A modal window with another name is left alone, and the timer waits for the next
            // tick.
            QWidget* dialogo = QApplication::activeModalWidget();
            if (respondido || !dialogo || dialogo->objectName() != QLatin1String("F_Titulo_Receber_Novo_Detalhe_Boleto"))
                return;
            respondido = true;
            if (auto* memo = dialogo->findChild<QPlainTextEdit*>(QStringLiteral("mmJustificativa")))
                memo->setPlainText(justificativa);
            auto* botao = dialogo->findChild<QToolButton*>(visualiza ? QStringLiteral("B_Visualiza")
                                                                     : QStringLiteral("B_Imprime"));
            if (botao && botao->isEnabled())
                botao->click();
            else
                falha = QStringLiteral("Botão da impressão de boleto não encontrado");
            // Whatever the button did, and also when it was missing or disabled, the dialog has to
            // be left here, or the click that opened it would not return.
            if (dialogo->isVisible())
                if (auto* d = qobject_cast<QDialog*>(dialogo))
                    d->reject();
        });
        try {
            exporta(nullptr, false);
            QApplication::processEvents();
            QWidget* lista = janelaMostrada(QStringLiteral("F_Titulo_Receber_Novo"));
            auto* grade = lista ? lista->findChild<QTableView*>(QStringLiteral("view_TituloReceber")) : nullptr;
            auto* campos = lista ? lista->findChild<QComboBox*>(QStringLiteral("ComboBox1")) : nullptr;
            auto* texto = lista ? lista->findChild<QLineEdit*>(QStringLiteral("Word_Search")) : nullptr;
            auto* todos = lista ? lista->findChild<QToolButton*>(QStringLiteral("b_SelecionarTodos")) : nullptr;
            auto* boleto = lista ? lista->findChild<QToolButton*>(QStringLiteral("b_Boleto")) : nullptr;
            if (!grade || !campos || !texto || !todos || !boleto)
                throw Error(QStringLiteral("Janela de títulos não mostrada"));
            campos->setCurrentIndex(campos->findText(QStringLiteral("Chave")));
            // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so
            // the signal is sent by hand to make the window take the new field.
            Q_EMIT campos->activated(campos->currentIndex());
            // Must be in place before mostraTodosOsTitulos, which presses the search button.
            texto->setText(QString::number(chave));
            mostraTodosOsTitulos(*lista);
            if (linhaDoTitulo(*grade, chave) < 0)
                throw Error(QStringLiteral("Título %1 não encontrado na lista").arg(chave));
            // This takes all the rows shown, not just the wanted one; the search by key above is
            // what narrows them down. That is why the title's presence is checked first.
            todos->click();
            timer.start();
            boleto->click();
            timer.stop();
            QApplication::processEvents();
            // Looked up again because the list is reopened during the click and an earlier row
            // number could point at another title. If the title is gone, gerado stays empty and
            // the exit code is 1.
            const int linha = linhaDoTitulo(*grade, chave);
            QAbstractItemModel* modelo = grade->model();
            for (int c = 0; linha >= 0 && c < modelo->columnCount(); ++c)
                if (modelo->headerData(c, Qt::Horizontal).toString() == QLatin1String("Gerado"))
                    gerado = modelo->index(linha, c).data().toString();
            lista->close();
        } catch (const Abort&) {
        } catch (const Error& e) {
            falha = e.message();
        }
        QApplication::processEvents();
        // string_agg yields null when the title has no inconsistencies; coalesce turns that into
        // an empty text.
        const std::string mensagens = scalar(
            conn.get(),
            "SELECT coalesce(string_agg(mensagem, E'\\n' ORDER BY id_titulo_receb_inconsistencia), '') "
            "FROM kepra_fin.titulo_receb_inconsistencia WHERE sequencial_titulo_receber = $1",
            {std::to_string(chave)});
        // Splitting an empty text would give one empty item, and a line with the key and no
        // message would be printed.
        if (!mensagens.empty())
            inconsistencias = QString::fromStdString(mensagens).split(QLatin1Char('\n'));
        lib.LibExit();
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()).trimmed() << Qt::endl;
        return 1;
    }
    if (!falha.isEmpty())
        err << falha << Qt::endl;
    if (!gerado.isEmpty())
        out << chave << '\t' << gerado << Qt::endl;
    for (const QString& m : inconsistencias)
        out << chave << '\t' << m << Qt::endl;
    // The inconsistencies printed above do not affect the code: only a recorded failure or a cell
    // other than "Sim" makes it 1.
    return falha.isEmpty() && gerado == QLatin1String("Sim") ? 0 : 1;
}

// The search options as typed. Null dates mean no period, an empty campo means no search by field,
// and company 0 is looked up when --empresa is not given.
struct Pesquisa {
    qint64 empresa = 0;
    bool abertos = false, liquidados = false, vencidos = false;
    QString campo, operador, texto, caixa;
    QDate inicio, fim;
};

bool lePesquisa(const QStringList& args, Pesquisa& p)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as an
        // option. It fails at the end of the line. A repeated option simply overwrites the earlier
        // value.
        const auto valor = [&](QString& destino) {
            if (i + 1 >= args.size())
                return false;
            destino = args[++i];
            return true;
        };
        QString v;
        if (a == QLatin1String("--abertos"))
            p.abertos = true;
        else if (a == QLatin1String("--liquidados"))
            p.liquidados = true;
        else if (a == QLatin1String("--vencidos"))
            p.vencidos = true;
        else if (a == QLatin1String("--empresa")) {
            bool ok = false;
            // The comma expression converts first and then tests ok, so "--empresa 12x" is bad
            // usage instead of quietly becoming company 0.
            if (!valor(v) || (p.empresa = v.toLongLong(&ok), !ok))
                return false;
        } else if (a == QLatin1String("--campo")) {
            if (!valor(p.campo))
                return false;
        } else if (a == QLatin1String("--operador")) {
            if (!valor(p.operador))
                return false;
        } else if (a == QLatin1String("--texto")) {
            if (!valor(p.texto))
                return false;
        } else if (a == QLatin1String("--caixa")) {
            if (!valor(p.caixa) || !QStringList{"maiusculas", "minusculas", "identico"}.contains(p.caixa))
                return false;
        } else if (a == QLatin1String("--periodo")) {
            QString d1, d2;
            if (!valor(d1) || !valor(d2))
                return false;
            // The date must exist as well as fit the pattern: "31/02/2024" gives an invalid QDate
            // and the command line is refused.
            p.inicio = QDate::fromString(d1, QStringLiteral("dd/MM/yyyy"));
            p.fim = QDate::fromString(d2, QStringLiteral("dd/MM/yyyy"));
            if (!p.inicio.isValid() || !p.fim.isValid())
                return false;
        } else
            return false;
    }
    // Applies only when none of the three was given; --vencidos alone leaves abertos off.
    if (!p.abertos && !p.liquidados && !p.vencidos)
        p.abertos = true; // the window's default
    return true;
}

// Plays the search on the window as the user would.
void pesquisa(receivables::TF_Titulo_Receber_Novo& lista, const Pesquisa& p)
{
    // A company the combo does not offer is refused here, before any control of the window is
    // changed.
    const int empresa = lista.DBLookupComboBox1->findData(p.empresa);
    if (empresa < 0)
        throw Error(QStringLiteral("Empresa %1 não encontrada ou não permitida").arg(p.empresa));
    lista.DBLookupComboBox1->setCurrentIndex(empresa);
    lista.CheckBox1->setChecked(p.abertos);
    lista.CheckBox2->setChecked(p.liquidados);
    lista.CheckBox3->setChecked(p.vencidos);
    // A period takes the place of a search by field, so --campo, --operador and --texto have no
    // effect when both are given.
    if (p.inicio.isValid()) {
        lista.ComboBox1->setCurrentIndex(receivables::indicePeriodo());
        lista.ComboBox1Change(lista.ComboBox1);
        lista.edtDataInicial->SetDate(p.inicio);
        lista.edtDataFinal->SetDate(p.fim);
    } else if (!p.campo.isEmpty()) {
        const int campo = lista.ComboBox1->findText(p.campo);
        if (campo < 0)
            throw Error(QStringLiteral("Campo de pesquisa desconhecido: %1").arg(p.campo));
        lista.ComboBox1->setCurrentIndex(campo);
        // Runs before ComboBox2 is read, because the operators on offer go with the chosen field.
        lista.ComboBox1Change(lista.ComboBox1);
        // Without --operador the first operator offered is used; one that is not on offer is an
        // error, not a fallback.
        const int operador = lista.ComboBox2->findText(p.operador.isEmpty() ? lista.ComboBox2->itemText(0) : p.operador);
        if (operador < 0)
            throw Error(QStringLiteral("Operador %1 não oferecido para o campo %2").arg(p.operador, p.campo));
        lista.ComboBox2->setCurrentIndex(operador);
        lista.Word_Search->setText(p.texto);
        // setText moves no focus, so the exit handler is called directly, before the search is
        // pressed.
        lista.Word_SearchExit(lista.Word_Search);
    }
    // An empty caixa and "maiusculas" both end in the last branch.
    if (p.caixa == QLatin1String("minusculas"))
        lista.RadioMinuscula->setChecked(true);
    else if (p.caixa == QLatin1String("identico"))
        lista.RadioIdentico->setChecked(true);
    else
        lista.RadioMaiuscula->setChecked(true);
    lista.B_PesquisaClick(lista.B_Pesquisa);
}

// The current row: key, number, due date, value and GERADO.
void imprimeLinha(db::Query& q, QTextStream& out)
{
    const auto f = [&](const char* nome) { return q.FieldByName(QString::fromLatin1(nome)); };
    // Whole cents avoid rounding. The sign is written apart because -5 cents divided by 100 gives
    // 0 and would lose it: -5 prints as "-0,05" and 123456 as "1234,56".
    const qint64 centavos = f("VALOR").AsCents();
    out << f("CHAVE").AsString() << '\t' << f("NUMERO_TITULO").AsString() << '\t'
        << f("DATA_VENCIMENTO").AsDate().toString(QStringLiteral("dd/MM/yyyy")) << '\t'
        << QStringLiteral("%1%2,%3")
               .arg(centavos < 0 ? QStringLiteral("-") : QString())
               .arg(qAbs(centavos) / 100)
               .arg(qAbs(centavos) % 100, 2, 10, QLatin1Char('0'))
        << '\t' << f("GERADO").AsString() << '\n';
}

void imprime(db::Query& q, QTextStream& out)
{
    // Rewinds first, as the search may leave the cursor on any row, and ends with the query past
    // its last row.
    for (q.First(); !q.Eof(); q.Next())
        imprimeLinha(q, out);
}

// The headless callers' road: the query opened for every title of the
// company (chave 0) or for one title, whatever its situation.
void abreComoChamador(receivables::TF_Titulo_Receber_Novo& lista, qint64 empresa, qint64 chave)
{
    db::Query* q = lista.Q_Titulo_Receber;
    // Closed first because the window may already have opened the query; the new parameters count
    // from the next Open.
    q->Close();
    q->ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(empresa);
    q->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
    for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"})
        q->ParamByName(QString::fromLatin1(p)).SetAsString(QStringLiteral("S"));
    q->Open();
}

// Opens the detail window (`abre`: a new title, the current one, the
// reopened one) and, once it is up, types the values and saves with
// "&Grava". The key, or 1 after a refusal.
int pelaJanelaDeDetalhe(receivables::TF_Titulo_Receber_Novo& lista, const std::function<void()>& abre,
                        const QStringList& pares, QTextStream& out, QTextStream& err)
{
    receivables::TF_Titulo_Receber_Novo_Detalhe& detalhe = *lista.Detalhe;
    int codigo = 1;
    QString falha;
    // Queued before abre(), which holds until the detail window closes, so the shot fires inside
    // that window's event loop. The lambda writes to this function's locals, so an abre passed in
    // must not return while the shot is still pending.
    QTimer::singleShot(0, &detalhe, [&] {
        detalhe.activateWindow();
        QApplication::processEvents();
        try {
            for (const QString& par : pares) {
                // The first "=" splits the pair, so "X=a=b" types "a=b" in X. A pair without "=",
                // or starting with it, is refused.
                const qsizetype igual = par.indexOf(QLatin1Char('='));
                if (igual <= 0)
                    throw Error(QStringLiteral("Campo desconhecido: %1").arg(par));
                DigitaNoCampo(detalhe, par.left(igual), par.mid(igual + 1));
            }
            detalhe.Grava();
            out << lista.Q_Titulo_Receber->FieldByName(QStringLiteral("CHAVE")).AsString() << Qt::endl;
            codigo = 0;
        } catch (const Abort&) {
            // The refusal's message is on standard error.
        } catch (const db::DatabaseError& e) {
            falha = e.message();
        } catch (const Error& e) {
            falha = e.message();
        } catch (const std::exception& e) {
            falha = QString::fromUtf8(e.what()).trimmed();
        }
        // After a refusal the edit is cancelled before the window closes, so close() does not meet
        // typed values still pending.
        if (codigo != 0)
            detalhe.Cancela();
        detalhe.close();
    });
    abre();
    if (!falha.isEmpty())
        err << falha << Qt::endl;
    return codigo;
}

// The payables approval's road: the detail window switched off but for its
// exit, without "Novo", "Grava" and the instalments, the origin read-only,
// opened by B_Altera on the one title; the title is printed while it shows.
int consultaComoAprovacao(receivables::TF_Titulo_Receber_Novo& lista, QTextStream& out)
{
    receivables::TF_Titulo_Receber_Novo_Detalhe& detalhe = *lista.Detalhe;
    bool mostrado = false;
    // Queued first because the call below holds until the window is left, and B_SairClick is what
    // leaves it. If the shot does not run, mostrado stays false and the exit code is 1.
    QTimer::singleShot(0, &detalhe, [&] {
        // The exit must be usable, as the user leaves by it.
        mostrado = detalhe.B_Sair->isEnabled();
        imprimeLinha(*lista.Q_Titulo_Receber, out);
        detalhe.B_SairClick(detalhe.B_Sair);
    });
    receivables::MostraTituloSomenteLeitura(lista);
    return mostrado ? 0 : 1;
}

bool leChave(const QStringList& args, qint64& chave, QStringList& resto)
{
    // The key must come first: "--chave 7 VALOR=1" gives 7 and leaves "VALOR=1" in resto. Zero,
    // negative and non-numeric keys are refused, which leaves 0 free to mean no single title.
    if (args.size() < 2 || args[0] != QLatin1String("--chave"))
        return false;
    bool ok = false;
    chave = args[1].toLongLong(&ok);
    resto = args.mid(2);
    return ok && chave > 0;
}

// The window in the host's own process, on the host's session.
int noProcesso(const std::function<int(receivables::TF_Titulo_Receber_Novo&)>& passos, QTextStream& err)
{
    try {
        Conn conn = connect("");
        db::Database database(QStringLiteral("Data_Base"));
        database.attachHandle(conn.get());
        int codigo = 1;
        auto* lista = forms::CreateForm<receivables::TF_Titulo_Receber_Novo>();
        // Both ways out clean up in the same order: the window is freed while the session is
        // attached, then the handle is detached, and conn closes last. The rethrow lets the outer
        // catches print the message and return 1.
        try {
            codigo = passos(*lista);
        } catch (...) {
            lista->Free();
            database.attachHandle(nullptr);
            throw;
        }
        lista->Free();
        database.attachHandle(nullptr);
        return codigo;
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

} // namespace

int runTituloReceberCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // Without a sub-command the arguments go whole to pelaExportacao, which reads --modal itself.
    if (args.isEmpty() || args[0].startsWith(QLatin1String("--")))
        return pelaExportacao(args, out, err);
    const QString sub = args[0];
    const QStringList resto = args.mid(1);
    if (sub == QLatin1String("pesquisa")) {
        Pesquisa p;
        if (!lePesquisa(resto, p)) {
            err << kUso;
            return 2;
        }
        return noProcesso(
            [&](receivables::TF_Titulo_Receber_Novo& lista) {
                pesquisa(lista, p);
                imprime(*lista.Q_Titulo_Receber, out);
                return 0;
            },
            err);
    }
    if (sub == QLatin1String("novo") || sub == QLatin1String("altera") || sub == QLatin1String("consulta")) {
        qint64 chave = 0;
        QStringList pares = resto;
        // For altera the flag stands before --chave, so the key cannot be read yet; it is parsed
        // further down, once the flag is skipped. For novo leChave is not called and chave stays
        // 0.
        const bool exportacao = sub == QLatin1String("altera") && resto.value(0) == QLatin1String("--exportacao");
        if (sub != QLatin1String("novo") && !exportacao && !leChave(resto, chave, pares)) {
            err << kUso;
            return 2;
        }
        if (sub == QLatin1String("novo") && pares.value(0) == QLatin1String("--exportacao")) {
            if (pares.size() < 2) {
                err << kUso;
                return 2;
            }
            return detalhePelaExportacao(pares.mid(1), 0, out, err);
        }
        if (sub == QLatin1String("altera") && resto.value(0) == QLatin1String("--exportacao")) {
            if (!leChave(resto.mid(1), chave, pares) || pares.isEmpty()) {
                err << kUso;
                return 2;
            }
            return detalhePelaExportacao(pares, chave, out, err);
        }
        // A query takes nothing after the key, while a new or changed title needs at least one
        // value to type.
        if ((sub == QLatin1String("consulta") && !pares.isEmpty()) || (sub != QLatin1String("consulta") && pares.isEmpty())) {
            err << kUso;
            return 2;
        }
        // The library's messages go to standard error as worded.
        qputenv("KF_BATCH", "1");
        return noProcesso(
            [&](receivables::TF_Titulo_Receber_Novo& lista) {
                db::Query& q = *lista.Q_Titulo_Receber;
                // For novo chave is 0, which opens the query on all titles; an empty result is
                // then no error, as the check below shows.
                abreComoChamador(lista, 0, chave);
                if (sub != QLatin1String("novo") && q.IsEmpty())
                    throw Error(QStringLiteral("Título %1 não encontrado").arg(chave));
                if (sub == QLatin1String("consulta"))
                    return consultaComoAprovacao(lista, out);
                if (sub == QLatin1String("novo")) {
                    // The company chosen in the list gives the new title its company.
                    for (const QString& par : pares)
                        if (par.startsWith(QLatin1String("CODIGO_EMPRESA="), Qt::CaseInsensitive)) {
                            const int i = lista.DBLookupComboBox1->findData(par.mid(15).toLongLong());
                            if (i < 0)
                                throw Error(QStringLiteral("Empresa %1 não encontrada ou não permitida").arg(par.mid(15)));
                            lista.DBLookupComboBox1->setCurrentIndex(i);
                        }
                }
                if (sub == QLatin1String("novo"))
                    return pelaJanelaDeDetalhe(lista, [&] { lista.B_NovoClick(lista.B_Novo); }, pares, out, err);
                return pelaJanelaDeDetalhe(lista, [&] { lista.B_AlteraClick(lista.B_Altera); }, pares, out, err);
            },
            err);
    }
    if (sub == QLatin1String("historico")) {
        qint64 chave = 0;
        QStringList pares;
        if (!leChave(resto, chave, pares) || !pares.isEmpty()) {
            err << kUso;
            return 2;
        }
        // Only shown: nothing typed is kept.
        qputenv("KF_BATCH_ANSWERS", "no");
        // The rows are collected here and reach out once the library's run is over. No pairs are
        // passed, so nothing is typed, and as a reading is passed detalhePelaExportacao does not
        // print the key among them.
        QString linhas;
        QTextStream saida(&linhas);
        const int codigo =
            detalhePelaExportacao({}, chave, out, err, [&](QWidget& detalhe) { imprimeBaixas(detalhe, saida); });
        out << linhas;
        return codigo;
    }
    if (sub == QLatin1String("reabre")) {
        qint64 chave = 0;
        QStringList pares;
        // The pairs are optional here: with none, the reopened title is saved without typing
        // anything.
        if (!leChave(resto, chave, pares)) {
            err << kUso;
            return 2;
        }
        qputenv("KF_BATCH", "1");
        return noProcesso(
            [&](receivables::TF_Titulo_Receber_Novo& lista) {
                abreComoChamador(lista, 0, chave);
                if (lista.Q_Titulo_Receber->IsEmpty())
                    throw Error(QStringLiteral("Título %1 não encontrado").arg(chave));
                // The list's reopening, then the detail on the new record.
                return pelaJanelaDeDetalhe(lista, [&] { receivables::ReabreTituloNoDetalhe(lista); }, pares, out, err);
            },
            err);
    }
    if (sub == QLatin1String("boleto")) {
        qint64 chave = 0;
        QStringList opcoes;
        int botoes = 0;
        bool visualiza = false;
        QString justificativa;
        bool ok = leChave(resto, chave, opcoes);
        for (int i = 0; ok && i < opcoes.size(); ++i) {
            if (opcoes[i] == QLatin1String("--visualiza") || opcoes[i] == QLatin1String("--imprime")) {
                visualiza = opcoes[i] == QLatin1String("--visualiza");
                // Counts the choices instead of just noting one, so that both buttons, or the same
                // one twice, give 2 and are refused like none at all.
                ++botoes;
            } else if (opcoes[i] == QLatin1String("--justificativa") && i + 1 < opcoes.size()) {
                justificativa = opcoes[++i];
            } else {
                ok = false;
            }
        }
        if (!ok || botoes != 1) {
            err << kUso;
            return 2;
        }
        return boletoPelaExportacao(chave, visualiza, justificativa, out, err);
    }
    // The condition tests whether a code is present, not its value, so 0 is returned as well; only
    // nullopt goes on to the usage text.
    if (const std::optional<int> codigo = runAcoesTituloReceber(sub, resto, out, err))
        return *codigo;
    err << kUso << kUsoAcoesTituloReceber;
    return 2;
}

} // namespace kf::host
