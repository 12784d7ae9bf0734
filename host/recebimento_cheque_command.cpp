// kepra-host's cheque and conversion roads (recebimento_cheque_command.h).
#include "host/recebimento_cheque_command.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/forms/data_controls.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/routines/database_routines.h"
#include "core/routines/station_routines.h"
#include "core/serial/pacote_dados.h"
#include "core/serial/parametros_estacao.h"
#include "core/serial/porta_serial.h"
#include "host/digitacao.h"
#include "host/host_connection.h"
#include "host/texto_opcoes.h"
#include "receivables/cheque_pre_leitura.h"
#include "receivables/cheque_pre_recebimento.h"
#include "receivables/conversao_recebimento.h"
#include "receivables/nota_promissoria_relatorio.h"
#include "receivables/recebimento_titulo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QEventLoop>
#include <QTimer>

namespace kf::host {

namespace {

using receivables::TextoCentavos;
using receivables::TF_Recebimento_Titulo_Cheque;
using receivables::TF_Recebimento_Titulo_Cheque_Detalhe;
using receivables::TF_Recebimento_Titulo_Conversao;
using receivables::TF_Recebimento_Titulo_Conversao_Detalhe;

// A packet as the port hands it over: between the reader's start and stop
// strings when it has them, else the line as typed.
QString pacote(const QString& texto)
{
    serial::TComDataPacket p;
    p.StartString = receivables::InicioPacoteCheque();
    p.StopString = receivables::FimPacoteCheque();
    QString recebido;
    bool veio = false;
    // Only the first packet counts: `veio` keeps a second one in the same text from overwriting
    // it. The signal has to arrive while Recebe runs, because `veio` is read right after that
    // call.
    QObject::connect(&p, &serial::TComDataPacket::Packet, [&](const QString& t) {
        if (!veio)
            recebido = t;
        veio = true;
    });
    p.Recebe(texto);
    return veio ? recebido : texto;
}

// Runs `passos` on the modal window of class T once it is up (a zero-delay
// timer); a window they leave open is closed unanswered and counts as refused.
template <class T> void aoAbrir(bool& recusado, std::function<void(T&)> passos)
{
    // The caller arms this timer before the click that opens the dialog, since that click returns
    // only when the dialog has closed. The steps then run inside the dialog's own event loop,
    // while the locals they hold by reference are still alive.
    QTimer::singleShot(0, qApp, [&recusado, passos = std::move(passos)] {
        auto* janela = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!janela) {
            recusado = true;
            return;
        }
        try {
            passos(*janela);
        } catch (const Abort&) {
            recusado = true;
        }
        // A dialog that accepted the data has closed by now. One still visible would hold the
        // caller's click forever, so it is cancelled here.
        if (janela->isVisible()) {
            recusado = true;
            janela->SetModalResult(mrCancel);
        }
    });
}

// One cheque typed into the dialog: banco:agência:conta:número:valor:vencimento.
void digitaCheque(TF_Recebimento_Titulo_Cheque_Detalhe& d, const QString& cheque)
{
    const QStringList p = cheque.split(QLatin1Char(':'));
    // All six parts must be present, and a colon inside a value would make a seventh, so either
    // case stops before any field is typed.
    if (p.size() != 6)
        throw Error(QStringLiteral("Cheque inválido: %1").arg(cheque));
    const QDate vencimento = DataDaOpcao(p[5]);
    // The amount is read into cents and written back as text, then its point becomes the comma a
    // user would type: "150.50" is entered as "150,50".
    const QString valor = TextoCentavos(CentavosDaOpcao(p[4])).replace(QLatin1Char('.'), QLatin1Char(','));
    const struct {
        const char* campo;
        QString valor;
    } campos[] = {{"CODIGO_BANCO", p[0]},
                  {"CODIGO_AGENCIA", p[1]},
                  {"NUMERO_CONTA", p[2]},
                  {"NUMERO_CHEQUE", p[3]},
                  {"VALOR", valor},
                  {"VENCIMENTO_ORIGINAL", vencimento.toString(QStringLiteral("dd/MM/yyyy"))}};
    for (const auto& c : campos)
        DigitaNoCampo(d, QLatin1String(c.campo), c.valor);
}

// The cheque window: the account, one cheque per --cheque (or the reader's
// packet), then OK; prints the cheques once posted.
void jogaCheque(TF_Recebimento_Titulo_Cheque& j, const QHash<QString, QStringList>& o, QTextStream& out,
                bool& recusado, bool& feito)
{
    if (o.contains(QStringLiteral("--conta"))) {
        j.Edit3->setText(o.value(QStringLiteral("--conta")).value(0));
        // Setting the text does not leave the edit, so its exit check is called by hand. An
        // account it turns down ends the run before any cheque is added.
        if (!j.Edit3Exit(true))
            SilentAbort();
    }
    // The reader's packet wins over typed cheques: with --cmc7 present the --cheque values are not
    // looked at and the loop runs once.
    const bool leitor = o.contains(QStringLiteral("--cmc7"));
    const QStringList cheques = leitor ? QStringList{o.value(QStringLiteral("--cmc7")).value(0)}
                                       : o.value(QStringLiteral("--cheque"));
    for (const QString& cheque : cheques) {
        // Clicking a disabled button does nothing, so this is checked before a timer is armed for
        // a dialog that would not open.
        if (!j.SpeedButton1->isEnabled())
            throw Error(QStringLiteral("Um recebimento de vários títulos aceita um só cheque!"));
        const int antes = j.QuantidadeCheques();
        aoAbrir<TF_Recebimento_Titulo_Cheque_Detalhe>(recusado, [&, leitor](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
            if (leitor) {
                d.ComDataPacket1Packet(pacote(cheque));
                if (!d.DBEdit4Exit())
                    SilentAbort();
            } else {
                digitaCheque(d, cheque);
            }
            d.B_Grava->click();
        });
        j.SpeedButton1->click();
        // A dialog that closed is not proof enough: the count must have grown by exactly one. With
        // two cheques already listed, the third must bring it to 3, or the run counts as refused.
        if (recusado || j.QuantidadeCheques() != antes + 1)
            SilentAbort();
    }
    j.B_OK->click();
    // OK closes the window only when it accepts the cheques, so a window still visible means a
    // refusal. The abort travels up to joga, which sets `recusado` and cancels the window.
    if (j.isVisible())
        SilentAbort();
    db::Query& c = *j.Q_Cheque_Pre;
    for (c.First(); !c.Eof(); c.Next()) {
        const auto v = [&](const char* nome) { return c.FieldByName(QLatin1String(nome)).AsString(); };
        out << "cheque " << v("SEQUENCIAL_CHEQUE_PRE") << ' ' << v("CODIGO_BANCO") << ' ' << v("CODIGO_AGENCIA") << ' '
            << v("NUMERO_CONTA") << ' ' << v("NUMERO_CHEQUE") << ' '
            << receivables::TextoTotal(c.FieldByName(QStringLiteral("VALOR")).AsCents()) << Qt::endl;
    }
    // Set last, so it stays false after a refusal at any earlier step.
    feito = true;
}

// The conversion window: one new title per --destino (valor:vencimento), then
// OK; prints the titles and the conversion once posted.
void jogaConversao(TF_Recebimento_Titulo_Conversao& j, const QHash<QString, QStringList>& o, QTextStream& out,
                   bool& recusado, bool& feito)
{
    for (const QString& destino : o.value(QStringLiteral("--destino"))) {
        const QStringList p = destino.split(QLatin1Char(':'));
        if (p.size() != 2)
            throw Error(QStringLiteral("Destino inválido: %1").arg(destino));
        // Both parts are read before the timer is armed, so a malformed amount or date raises
        // here, where joga catches it, and not inside the dialog's event loop.
        const QString valor = TextoCentavos(CentavosDaOpcao(p[0])).replace(QLatin1Char('.'), QLatin1Char(','));
        const QString vencimento = DataDaOpcao(p[1]).toString(QStringLiteral("dd/MM/yyyy"));
        aoAbrir<TF_Recebimento_Titulo_Conversao_Detalhe>(recusado, [&](TF_Recebimento_Titulo_Conversao_Detalhe& d) {
            DigitaNoCampo(d, QStringLiteral("VALOR"), valor);
            DigitaNoCampo(d, QStringLiteral("DATA_VENCIMENTO_ORIGINAL"), vencimento);
            d.B_Grava->click();
        });
        j.b_adiciona->click();
        // The flag is set by aoAbrir when the dialog did not appear, aborted or stayed open; going
        // on to OK would post the conversion without this title.
        if (recusado)
            SilentAbort();
    }
    j.B_OK->click();
    if (j.isVisible())
        SilentAbort();
    db::Query& t = *j.Q_Titulo_Destino;
    for (t.First(); !t.Eof(); t.Next())
        out << "titulo " << t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsString() << ' '
            << receivables::TextoTotal(t.FieldByName(QStringLiteral("VALOR")).AsCents()) << Qt::endl;
    out << "conversao " << j.conversao() << Qt::endl;
    feito = true;
}

// Plays the window of class T when "Baixar" opens one (any other window is left alone).
template <class T, class F> void jogaQuandoAbrir(QObject* contexto, F joga)
{
    // The timer belongs to `contexto`: if that object is destroyed before the timer fires, the
    // call is dropped, and with it the references `joga` holds.
    QTimer::singleShot(0, contexto, [joga] {
        auto* janela = qobject_cast<T*>(QApplication::activeModalWidget());
        if (janela)
            joga(*janela);
    });
}

// The kind's window played by `joga`; a failure is the refusal, its message shown.
template <class T>
void joga(T& janela, bool& recusado, const std::function<void(T&)>& passos)
{
    // This runs from a timer, so an abort or an Error is turned into `recusado` here instead of
    // escaping into Qt's event loop.
    try {
        passos(janela);
    } catch (const Abort&) {
        recusado = true;
    } catch (const Error& e) {
        MessageDlg(e.message(), MsgType::Error, mbOK);
        recusado = true;
    }
    // The window is modal, so leaving it open would block the code that opened it. This also
    // catches steps that returned normally without closing it.
    if (janela.isVisible()) {
        recusado = true;
        janela.B_Cancela->click();
    }
}

} // namespace

// Number of values by option. The options marked 1 are read through their first value alone, while
// those marked -1 are looped over, one cheque or one new title for each value. The map is static,
// so the returned reference stays valid.
const QHash<QString, int>& aridadeChequeConversao()
{
    static const QHash<QString, int> aridade = {{QStringLiteral("--cheque"), -1},
                                                {QStringLiteral("--cmc7"), 1},
                                                {QStringLiteral("--destino"), -1},
                                                {QStringLiteral("--conversao"), 1},
                                                {QStringLiteral("--pdf"), 1}};
    return aridade;
}

// Arms one timer for each kind of window before the caller opens either. Both look at the active
// modal window, but each acts only on its own class, so at most one of them plays. The options,
// the stream and both flags are held by reference and must outlive the played window.
JogoChequeConversao::JogoChequeConversao(const QHash<QString, QStringList>& o, QTextStream& out, bool& recusado,
                                         bool& feito)
    : contexto_(std::make_unique<QObject>())
{
    jogaQuandoAbrir<TF_Recebimento_Titulo_Cheque>(contexto_.get(), [&o, &out, &recusado, &feito](auto& j) {
        joga<TF_Recebimento_Titulo_Cheque>(j, recusado, [&](TF_Recebimento_Titulo_Cheque& janela) {
            jogaCheque(janela, o, out, recusado, feito);
        });
    });
    jogaQuandoAbrir<TF_Recebimento_Titulo_Conversao>(contexto_.get(), [&o, &out, &recusado, &feito](auto& j) {
        joga<TF_Recebimento_Titulo_Conversao>(j, recusado, [&](TF_Recebimento_Titulo_Conversao& janela) {
            jogaConversao(janela, o, out, recusado, feito);
        });
    });
}

// Destroying `contexto_` cancels timers that have not fired, so none can touch the caller's
// variables afterwards.
JogoChequeConversao::~JogoChequeConversao() = default;

// Prints a conversion's promissory notes to the --pdf path and reports the page count. The
// connection is detached from `database` on success and on failure alike, before `conn` goes out
// of scope.
int runNotaPromissoria(const QHash<QString, QStringList>& o, QTextStream& out, QTextStream& err)
{
    try {
        Conn conn = connect("");
        db::Database database(QStringLiteral("Data_Base"));
        database.attachHandle(conn.get());
        int paginas = 0;
        try {
            // A missing or non-numeric --conversao arrives here as 0, because toLongLong gives 0
            // when it cannot convert.
            paginas = receivables::ImprimeNotasConversao(o.value(QStringLiteral("--conversao")).value(0).toLongLong(),
                                                         o.value(QStringLiteral("--pdf")).value(0));
        } catch (...) {
            database.attachHandle(nullptr);
            throw;
        }
        database.attachHandle(nullptr);
        out << "paginas " << paginas << Qt::endl;
        return 0;
    } catch (const Abort&) {
        return 1; // the refusal's message is on standard error
    } catch (const db::DatabaseError& e) {
        err << e.message() << Qt::endl;
    } catch (const Error& e) {
        err << e.message() << Qt::endl;
    }
    return 1;
}

// Reads one cheque from a serial reader and prints its parts. The database is used only to fetch
// the station's settings, then the port is opened and a local event loop waits for a packet or the
// time limit.
int runLeitorChequeCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const char* uso = "uso: kepra-host leitor-cheque --porta <dispositivo> [--espera segundos]\n";
    QString porta;
    int espera = 30;
    // Arguments are taken in pairs. An unknown name clears `porta` and moves `i` to the end, so
    // "--porta X --outro 1" ends in the usage text even though a port was given. A lone last
    // argument is caught by the parity test below, and a non-numeric --espera becomes 0 and is
    // refused there too.
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--porta"))
            porta = args[i + 1];
        else if (args[i] == QLatin1String("--espera"))
            espera = args[i + 1].toInt();
        else
            porta.clear(), i = args.size();
    }
    if (porta.isEmpty() || args.size() % 2 != 0 || espera <= 0) {
        err << uso;
        return 2;
    }
    try {
        Conn conn = connect("");
        db::Database database(QStringLiteral("Data_Base"));
        database.attachHandle(conn.get());
        // Three layers, weakest first: the reader's defaults, the station's parameters if there
        // are any, then the port from the command line, which must come last to override both.
        serial::ConfiguracaoPorta configuracao = serial::ConfiguracaoLeitorCheque();
        const auto parametros = serial::LeParametrosPerifericos(EmpresaAtual(), NomeEstacao().toUpper());
        database.attachHandle(nullptr);
        if (parametros)
            serial::AplicaParametros(configuracao, parametros->leitor);
        configuracao.porta = porta;
        serial::TComPort comPort(configuracao);
        serial::TComDataPacket pacoteDados;
        pacoteDados.StartString = receivables::InicioPacoteCheque();
        pacoteDados.StopString = receivables::FimPacoteCheque();
        pacoteDados.SetComPort(&comPort);
        try {
            comPort.Open();
        } catch (const Error&) {
            // The port's own error is replaced by this fixed text, which tells the user where the
            // settings are.
            err << "Problemas ao abrir conexão com o leitor de CodBar!\r"
                   "Verifique as suas configurações no cadastro de parâmetros ou no botão \"Leitor\" desta Tela!"
                << Qt::endl;
            return 1;
        }
        QEventLoop laco;
        QString lido;
        bool veio = false;
        QObject::connect(&pacoteDados, &serial::TComDataPacket::Packet, &laco, [&](const QString& t) {
            lido = t;
            veio = true;
            laco.quit();
        });
        // Milliseconds, so the default of 30 becomes 30000. Either this timer or a packet ends the
        // loop, and `veio` tells which one did.
        QTimer::singleShot(espera * 1000, &laco, &QEventLoop::quit);
        laco.exec();
        comPort.Close();
        receivables::LeituraCheque leitura;
        // `veio` is tested first, so a timeout never hands the empty `lido` to LeCheque. A timeout
        // and an unreadable packet give the same message.
        if (!veio || !receivables::LeCheque(lido, leitura)) {
            err << "Erro na leitura do cheque!" << Qt::endl;
            return 1;
        }
        out << "banco " << leitura.banco << Qt::endl
            << "agencia " << leitura.agencia << Qt::endl
            << "cheque " << leitura.cheque << Qt::endl
            << "conta " << leitura.conta << Qt::endl
            << "codigo_barra " << leitura.codigoBarra << Qt::endl;
        return 0;
    } catch (const db::DatabaseError& e) {
        err << e.message() << Qt::endl;
    } catch (const Error& e) {
        err << e.message() << Qt::endl;
    }
    return 1;
}

} // namespace kf::host
