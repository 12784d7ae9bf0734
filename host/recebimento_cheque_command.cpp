// kepra-host's cheque and conversion roads (recebimento_cheque_command.h).
#include "host/recebimento_cheque_command.h"

#include "core/app/errors.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/routines/database_routines.h"
#include "core/routines/station_routines.h"
#include "core/serial/pacote_dados.h"
#include "core/serial/parametros_estacao.h"
#include "core/serial/porta_serial.h"
#include "host/host_connection.h"
#include "host/texto_opcoes.h"
#include "receivables/cheque_pre_leitura.h"
#include "receivables/cheque_pre_recebimento.h"
#include "receivables/conversao_recebimento.h"
#include "receivables/nota_promissoria_relatorio.h"

#include <QCoreApplication>
#include <QDate>
#include <QEventLoop>
#include <QTimer>

namespace kf::host {

namespace {

using receivables::ChequeRecebimento;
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
    QObject::connect(&p, &serial::TComDataPacket::Packet, [&](const QString& t) {
        if (!veio)
            recebido = t;
        veio = true;
    });
    p.Recebe(texto);
    return veio ? recebido : texto;
}

int jogaCheque(TF_Recebimento_Titulo_Cheque& j, const QHash<QString, QStringList>& o, QTextStream& out)
{
    if (o.contains(QStringLiteral("--conta")))
        j.Edit3 = o.value(QStringLiteral("--conta")).value(0);
    const QStringList cheques = o.value(QStringLiteral("--cheque"));
    bool recusado = false;
    std::size_t proximo = 0;
    TF_Recebimento_Titulo_Cheque_Detalhe::InstalaInteracao([&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
        if (o.contains(QStringLiteral("--cmc7"))) {
            d.ComDataPacket1Packet(pacote(o.value(QStringLiteral("--cmc7")).value(0)));
            if (!d.DBEdit4Exit()) {
                recusado = true;
                return;
            }
        } else {
            const QStringList p = cheques.value(qsizetype(proximo)).split(QLatin1Char(':'));
            if (p.size() != 6)
                throw Error(QStringLiteral("Cheque inválido: %1").arg(cheques.value(qsizetype(proximo))));
            d.cheque.banco = p[0];
            d.DBEdit1Exit();
            d.cheque.agencia = p[1];
            d.cheque.conta = p[2];
            d.cheque.numero = p[3];
            d.cheque.valor = CentavosDaOpcao(p[4]);
            d.cheque.vencimentoOriginal = d.cheque.vencimento = DataDaOpcao(p[5]);
        }
        if (!d.B_GravaClick())
            recusado = true;
    });
    const std::size_t quantos = o.contains(QStringLiteral("--cmc7")) ? 1 : std::size_t(cheques.size());
    for (proximo = 0; proximo < quantos && !recusado; ++proximo) {
        if (!j.adicionaHabilitado)
            throw Error(QStringLiteral("Um recebimento de vários títulos aceita um só cheque!"));
        j.SpeedButton1Click();
        if (j.cheques.size() != proximo + 1)
            recusado = true;
    }
    TF_Recebimento_Titulo_Cheque_Detalhe::InstalaInteracao({});
    if (recusado || !j.B_OKClick())
        return 1;
    for (const ChequeRecebimento& c : j.cheques)
        out << "cheque " << c.proposta.sequencial << ' ' << c.banco << ' ' << c.agencia << ' ' << c.conta << ' '
            << c.numero << ' ' << receivables::TextoTotal(c.valor) << Qt::endl;
    return 0;
}

int jogaConversao(TF_Recebimento_Titulo_Conversao& j, const QHash<QString, QStringList>& o, QTextStream& out)
{
    const QStringList destinos = o.value(QStringLiteral("--destino"));
    bool recusado = false;
    qsizetype proximo = 0;
    TF_Recebimento_Titulo_Conversao_Detalhe::InstalaInteracao([&](TF_Recebimento_Titulo_Conversao_Detalhe& d) {
        const QStringList p = destinos.value(proximo).split(QLatin1Char(':'));
        if (p.size() != 2)
            throw Error(QStringLiteral("Destino inválido: %1").arg(destinos.value(proximo)));
        d.titulo.valor = CentavosDaOpcao(p[0]);
        d.titulo.vencimentoOriginal = DataDaOpcao(p[1]);
        d.AdrockDBDateTimeEdit2Exit();
        if (!d.B_GravaClick())
            recusado = true;
    });
    for (proximo = 0; proximo < destinos.size() && !recusado; ++proximo)
        j.b_adicionaClick();
    TF_Recebimento_Titulo_Conversao_Detalhe::InstalaInteracao({});
    if (recusado || !j.B_OKClick())
        return 1;
    for (const receivables::TituloDestino& t : j.destinos)
        out << "titulo " << t.chave << ' ' << receivables::TextoTotal(t.valor) << Qt::endl;
    out << "conversao " << j.conversao << Qt::endl;
    return 0;
}

} // namespace

const QHash<QString, int>& aridadeChequeConversao()
{
    static const QHash<QString, int> aridade = {{QStringLiteral("--cheque"), -1},
                                                {QStringLiteral("--cmc7"), 1},
                                                {QStringLiteral("--destino"), -1},
                                                {QStringLiteral("--conversao"), 1},
                                                {QStringLiteral("--pdf"), 1}};
    return aridade;
}

JogoChequeConversao::JogoChequeConversao(const QHash<QString, QStringList>& o, QTextStream& out, bool& recusado,
                                         bool& feito)
{
    const auto resultado = [&recusado, &feito](int codigo) {
        (codigo == 0 ? feito : recusado) = true;
    };
    TF_Recebimento_Titulo_Cheque::InstalaInteracao(
        [&o, &out, resultado](TF_Recebimento_Titulo_Cheque& j) { resultado(jogaCheque(j, o, out)); });
    TF_Recebimento_Titulo_Conversao::InstalaInteracao(
        [&o, &out, resultado](TF_Recebimento_Titulo_Conversao& j) { resultado(jogaConversao(j, o, out)); });
}

JogoChequeConversao::~JogoChequeConversao()
{
    TF_Recebimento_Titulo_Cheque::InstalaInteracao({});
    TF_Recebimento_Titulo_Conversao::InstalaInteracao({});
    TF_Recebimento_Titulo_Cheque_Detalhe::InstalaInteracao({});
    TF_Recebimento_Titulo_Conversao_Detalhe::InstalaInteracao({});
}

int runNotaPromissoria(const QHash<QString, QStringList>& o, QTextStream& out, QTextStream& err)
{
    try {
        Conn conn = connect("");
        db::Database database(QStringLiteral("Data_Base"));
        database.attachHandle(conn.get());
        int paginas = 0;
        try {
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

int runLeitorChequeCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const char* uso = "uso: kepra-host leitor-cheque --porta <dispositivo> [--espera segundos]\n";
    QString porta;
    int espera = 30;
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
        QTimer::singleShot(espera * 1000, &laco, &QEventLoop::quit);
        laco.exec();
        comPort.Close();
        receivables::LeituraCheque leitura;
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
