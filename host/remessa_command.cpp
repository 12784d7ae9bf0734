// kepra-host remessa cnab240: builds the sending dialog and its password
// dialog as the host does (its queries opened on the batch), loads the
// library and calls ex_gera_pagamento_eletronico_cnab240 with the address of
// the dialog variable, in batch mode: the library's messages go to standard
// error as worded, the inconsistency report to a PDF in the remittance
// directory. --arquivo names the one answer of the existing-file question (a
// bare name is taken inside the remittance directory); --data sets the
// batch's payment date as the dialog's date field does; --demo loads the
// demo data first and sends its batch 1, into the folder KF_DEMO_OUT.
#include "host/remessa_command.h"

#include "core/app/errors.h"
#include "core/db/database.h"
#include "host/host_connection.h"
#include "host/host_windows.h"
#include "host/library_loader.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kf::remittance {

namespace {

using Export = void (*)(TF_Enviar_Pagamento_Banco**, TF_Enviar_Pagamento_Banco_Senha*);

const char* const kUso =
    "uso: kepra-host remessa cnab240 --pagamento <SEQUENCIAL_PAGAMENTO> [--data dd/mm/aaaa] [--arquivo <nome>] [--demo]\n";

} // namespace

int runRemessaCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.isEmpty() || args[0] != QLatin1String("cnab240")) {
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
        pagamento = QStringLiteral("1");
    bool numero = false;
    const qint64 sequencial = pagamento.toLongLong(&numero);
    const QDate dataPagamento = QDate::fromString(data, QStringLiteral("dd/MM/yyyy"));
    if (!numero || (!data.isEmpty() && !dataPagamento.isValid())) {
        err << kUso;
        return 2;
    }

    host::Conn conn = host::connect("");
    if (demo) {
        QFile sql(QStringLiteral(KF_SCHEMA_DIR "/demo/remessa_demo.sql"));
        if (!sql.open(QIODevice::ReadOnly)) {
            err << "Não foi possível ler " << sql.fileName() << Qt::endl;
            return 1;
        }
        host::exec(conn.get(), "BEGIN");
        host::exec(conn.get(), sql.readAll().toStdString());
        // The demo writes its files to a folder of its own (KF_DEMO_OUT, else
        // keprafin-remessa in the temporary folder), emptied of the files of
        // earlier demo runs, since reloading the demo starts the numbering again.
        QString dir = qEnvironmentVariable("KF_DEMO_OUT");
        if (dir.isEmpty())
            dir = QDir::temp().filePath(QStringLiteral("keprafin-remessa"));
        QDir().mkpath(dir);
        QDir folder(dir);
        for (const QString& old : folder.entryList({QStringLiteral("*.REM"), QStringLiteral("*.pdf")}, QDir::Files))
            folder.remove(old);
        host::scalar(conn.get(),
                     "UPDATE kepra_fin.parametro_pagamento_eletronico SET diretorio_arquivo_remessa = $1 "
                     "WHERE sequencial_conta_corrente = 10 RETURNING 1",
                     {(dir + QLatin1Char('/')).toStdString()});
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
        err << "Pagamento eletrônico " << sequencial << " não encontrado" << Qt::endl;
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
    }

    const std::string consulta =
        "SELECT situacao || '|' || coalesce(nome_arquivo, '') FROM kepra_fin.pagamento_eletronico "
        "WHERE sequencial_pagamento = $1::numeric";
    const std::string antes = host::scalar(conn.get(), consulta, {std::to_string(sequencial)});
    int codigo = 1;
    {
        host::LoadedLibrary lib;
        lib.DBSync(conn.get());
        auto gera = reinterpret_cast<Export>(lib.symbol("ex_gera_pagamento_eletronico_cnab240"));
        TF_Enviar_Pagamento_Banco* variavel = &dialogo;
        try {
            gera(&variavel, &senha);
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
        if (situacao != antes && situacao.rfind("E|", 0) == 0 && situacao.size() > 2) {
            out << "Pagamento " << sequencial << " enviado: " << QString::fromStdString(situacao.substr(2)) << Qt::endl;
            codigo = 0;
        }
        lib.LibExit();
    }
    database.attachHandle(nullptr);
    return codigo;
}

} // namespace kf::remittance
