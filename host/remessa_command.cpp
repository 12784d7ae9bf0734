// kepra-host remessa cnab240|bradescocnab240|brasil|itau|hsbc|real|santander|
// unibanco|bradesco|safra|citibank: builds the sending dialog and its
// password dialog as the host does (its queries opened on the batch), loads
// the library and calls the subcommand's export (one table, kGeradores) with
// the address of the dialog variable, in batch mode:
// the library's messages go to standard error as worded, the inconsistency
// report to a PDF in the remittance directory. --arquivo names the one answer
// of the existing-file question (a bare name is taken inside the remittance
// directory); --data sets the batch's payment date as the dialog's date field
// does; --demo loads the demo data first (into a database marked as a demo
// database only) and sends the subcommand's demo batch (without --pagamento),
// into the folder KF_DEMO_OUT, which every demo account writes to. Without
// --arquivo the existing-file question is answered with a cancel: no name was
// chosen. The dialog lists the batches still to send; a batch already sent is
// refused naming its file. A demo run deletes only the files earlier demo runs
// wrote (listed in the folder's .kepra-demo-arquivos), never others in the
// folder. A run that did not mark its batch ends with "Pagamento N não
// enviado" on standard error.
#include "host/remessa_command.h"

#include "core/app/errors.h"
#include "core/db/database.h"
#include "core/util/private_folder.h"
#include "host/host_connection.h"
#include "host/host_windows.h"
#include "host/library_loader.h"
#include "host/schema_loader.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace kf::remittance {

namespace {

const char* const kListaDemo = ".kepra-demo-arquivos";

// The names in the demo folder (files and links, hidden ones too).
QSet<QString> nomesNaPasta(const QDir& pasta)
{
    const QStringList nomes = pasta.entryList(QDir::Files | QDir::Hidden | QDir::System);
    return QSet<QString>(nomes.begin(), nomes.end());
}

// Deletes the files earlier demo runs wrote (regular files directly in the
// folder, as listed) and empties the list.
void apagaArquivosDemo(const QDir& pasta)
{
    QFile lista(pasta.filePath(QLatin1String(kListaDemo)));
    if (lista.open(QIODevice::ReadOnly)) {
        for (const QByteArray& linha : lista.readAll().split('\n')) {
            const QString nome = QString::fromUtf8(linha).trimmed();
            if (nome.isEmpty() || nome.contains(QLatin1Char('/')) || nome == QLatin1String(kListaDemo))
                continue;
            const QFileInfo f(pasta.filePath(nome));
            if (f.isFile() && !f.isSymLink())
                QFile::remove(f.filePath());
        }
        lista.close();
    }
    lista.remove();
}

// Adds to the list the files this demo run wrote.
void anotaArquivosDemo(const QDir& pasta, const QSet<QString>& antes)
{
    QFile lista(pasta.filePath(QLatin1String(kListaDemo)));
    if (!lista.open(QIODevice::Append))
        return;
    for (const QString& nome : nomesNaPasta(pasta) - antes)
        if (nome != QLatin1String(kListaDemo))
            lista.write(nome.toUtf8() + '\n');
}

using Export = void (*)(TF_Enviar_Pagamento_Banco**, TF_Enviar_Pagamento_Banco_Senha*);

// The generators: subcommand, export, the demo batch it sends, and what a
// demo run changes after loading the demo data (the layout name belongs to
// the bank: the demo gives 237 "CNAB 240", PagFor needs "CNAB 500").
struct Gerador {
    const char* subcomando;
    const char* exportacao;
    const char* pagamentoDemo;
    const char* ajusteDemo = nullptr;
};
constexpr Gerador kGeradores[] = {
    {"cnab240", "ex_gera_pagamento_eletronico_cnab240", "1"},
    {"bradescocnab240", "ex_gera_pagamento_eletronico_bradescocnab240", "320"},
    {"brasil", "ex_gera_pagamento_eletronico_brasil", "321"},
    {"itau", "ex_gera_pagamento_eletronico_itau", "3"},
    {"hsbc", "ex_gera_pagamento_eletronico_hsbc", "4"},
    {"real", "ex_gera_pagamento_eletronico_real", "340"},
    {"santander", "ex_gera_pagamento_eletronico_santander", "341"},
    {"unibanco", "ex_gera_pagamento_eletronico_unibanco", "355"},
    {"bradesco", "ex_gera_pagamento_eletronico_bradesco", "350",
     "UPDATE kepra_fin.banco SET leiaute_pagfor = 'CNAB 500', "
     "remessa_pagamento_eletronico = 'ex_gera_pagamento_eletronico_bradesco' WHERE codigo_banco = 237"},
    {"safra", "ex_gera_pagamento_eletronico_safra", "351"},
    {"citibank", "ex_gera_pagamento_eletronico_citibank", "352"},
};

const char* const kUso = "uso: kepra-host remessa "
                         "cnab240|bradescocnab240|brasil|itau|hsbc|real|santander|unibanco|bradesco|safra|citibank "
                         "--pagamento <SEQUENCIAL_PAGAMENTO> [--data dd/mm/aaaa] [--arquivo <nome>] [--demo]\n";

const Gerador* geradorDe(const QString& subcomando)
{
    for (const Gerador& g : kGeradores)
        if (subcomando == QLatin1String(g.subcomando))
            return &g;
    return nullptr;
}

} // namespace

int runRemessaCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const Gerador* gerador = args.isEmpty() ? nullptr : geradorDe(args[0]);
    if (!gerador) {
        err << kUso;
        return 2;
    }
    QString pagamento, data, arquivo;
    bool demo = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        auto valor = [&](QString& destino) {
            if (i + 1 >= args.size())
                return false;
            destino = args[++i];
            return true;
        };
        bool ok = true;
        if (a == QLatin1String("--pagamento"))
            ok = valor(pagamento);
        else if (a == QLatin1String("--data"))
            ok = valor(data);
        else if (a == QLatin1String("--arquivo"))
            ok = valor(arquivo);
        else if (a == QLatin1String("--demo"))
            demo = true;
        else
            ok = false;
        if (!ok) {
            err << kUso;
            return 2;
        }
    }
    if (pagamento.isEmpty() && demo)
        pagamento = QLatin1String(gerador->pagamentoDemo);
    bool numero = false;
    const qint64 sequencial = pagamento.toLongLong(&numero);
    const QDate dataPagamento = QDate::fromString(data, QStringLiteral("dd/MM/yyyy"));
    if (!numero || (!data.isEmpty() && !dataPagamento.isValid())) {
        err << kUso;
        return 2;
    }

    host::Conn conn = host::connect("");
    QDir pastaDemo;
    QSet<QString> antesDemo;
    if (demo) {
        // The whole demo, as db demo loads it: the other features' demo rows
        // refer to the remittance's banks, so no file is reloaded alone.
        try {
            host::loadDemo(conn.get(), QStringLiteral(KF_SCHEMA_DIR "/demo"));
        } catch (const std::exception& e) {
            // The demo data refuses a database not marked as a demo database.
            err << QString::fromUtf8(e.what()).trimmed() << Qt::endl;
            return 1;
        }
        // The demo writes its files to a folder of its own (KF_DEMO_OUT, else
        // keprafin-remessa in the user's private folder), from which the files
        // of earlier demo runs go, since reloading the demo starts the
        // numbering again.
        QString dir = qEnvironmentVariable("KF_DEMO_OUT");
        if (dir.isEmpty()) {
            try {
                dir = QDir(privateFolder()).filePath(QStringLiteral("keprafin-remessa"));
            } catch (const PrivateFolderError& e) {
                err << e.message() << Qt::endl;
                return 1;
            }
        }
        QDir().mkpath(dir);
        QDir folder(dir);
        apagaArquivosDemo(folder);
        pastaDemo = folder;
        antesDemo = nomesNaPasta(folder);
        host::exec(conn.get(), "BEGIN");
        host::scalar(conn.get(),
                     "UPDATE kepra_fin.parametro_pagamento_eletronico SET diretorio_arquivo_remessa = $1 "
                     "WHERE sequencial_conta_corrente IN (10, 12, 13, 320, 321, 340, 341, 355, 350, 351, 352) RETURNING 1",
                     {(dir + QLatin1Char('/')).toStdString()});
        if (gerador->ajusteDemo)
            host::exec(conn.get(), gerador->ajusteDemo);
        host::exec(conn.get(), "COMMIT");
    }
    if (dataPagamento.isValid())
        host::scalar(conn.get(),
                     "UPDATE kepra_fin.pagamento_eletronico SET data_pagamento = to_date($1, 'DD/MM/YYYY') "
                     "WHERE sequencial_pagamento = $2::numeric RETURNING 1",
                     {data.toStdString(), std::to_string(sequencial)});

    // The host's own data access on its session, for its dialog's queries.
    db::Database database;
    database.attachHandle(conn.get());
    TF_Enviar_Pagamento_Banco dialogo;
    TF_Enviar_Pagamento_Banco_Senha senha;
    dialogo.FormCreate();
    dialogo.AbrePagamento(sequencial);
    if (dialogo.Q_Pagamento.IsEmpty()) {
        const std::string nome = host::scalar(conn.get(),
                                              "SELECT coalesce(nome_arquivo, '') FROM kepra_fin.pagamento_eletronico "
                                              "WHERE sequencial_pagamento = $1::numeric AND situacao = 'E'",
                                              {std::to_string(sequencial)});
        if (!nome.empty())
            err << "O pagamento " << sequencial << " já foi enviado no arquivo " << QString::fromStdString(nome) << "!"
                << Qt::endl;
        else
            err << "Pagamento eletrônico " << sequencial << " não encontrado entre os pagamentos a enviar!" << Qt::endl;
        return 1;
    }

    qputenv("KF_BATCH", "1");
    if (!arquivo.isEmpty()) {
        QString caminho = arquivo;
        if (QFileInfo(arquivo).isRelative() && !arquivo.contains(QLatin1Char('/'))) {
            QString dir = dialogo.Q_Parametro.IsEmpty()
                              ? QString()
                              : dialogo.Q_Parametro.FieldByName(QStringLiteral("DIRETORIO_ARQUIVO_REMESSA")).AsString();
            caminho = QDir(dir).filePath(arquivo);
        }
        qputenv("KF_BATCH_FILES", caminho.toUtf8());
    } else {
        qputenv("KF_BATCH_FILES", "<cancel>");
    }

    const std::string consulta =
        "SELECT situacao || '|' || coalesce(nome_arquivo, '') FROM kepra_fin.pagamento_eletronico "
        "WHERE sequencial_pagamento = $1::numeric";
    const std::string antes = host::scalar(conn.get(), consulta, {std::to_string(sequencial)});
    int codigo = 1;
    {
        host::LoadedLibrary lib;
        lib.DBSync(conn.get());
        auto gera = reinterpret_cast<Export>(lib.symbol(gerador->exportacao));
        TF_Enviar_Pagamento_Banco* variavel = &dialogo;
        // Sent only when the run itself ended normally: another run may mark
        // the batch while this one is refused.
        bool terminou = false;
        try {
            gera(&variavel, &senha);
            terminou = true;
        } catch (const kf::Abort&) {
            // The library has shown its own message.
        } catch (const kf::Error& e) {
            err << e.message() << Qt::endl;
        } catch (const std::exception& e) {
            err << QString::fromUtf8(e.what()) << Qt::endl;
        }
        dialogo.Q_Pagamento.Close();
        dialogo.Q_Parametro.Close();
        dialogo.Q_Arquivo.Close();
        dialogo.Q_Remessa.Close();
        dialogo.Q_Lote.Close();
        const std::string situacao = host::scalar(conn.get(), consulta, {std::to_string(sequencial)});
        if (terminou && situacao != antes && situacao.rfind("E|", 0) == 0 && situacao.size() > 2) {
            out << "Pagamento " << sequencial << " enviado: " << QString::fromStdString(situacao.substr(2)) << Qt::endl;
            codigo = 0;
        }
        lib.LibExit();
    }
    // Whatever ended the run short of marking the batch (cancelled, stopped,
    // failed, rejected by the check or without items) says so in one line.
    if (codigo != 0)
        err << "Pagamento " << sequencial << " não enviado" << Qt::endl;
    if (demo)
        anotaArquivosDemo(pastaDemo, antesDemo);
    database.attachHandle(nullptr);
    return codigo;
}

} // namespace kf::remittance
