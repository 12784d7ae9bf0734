// kepra-host titulo-pagar (titulo_pagar_command.h). The payables layer is
// linked into the host, as kepra-host listagem links the listing: the list
// has no export of its own.
#include "host/titulo_pagar_command.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/util/conversion_error.h"
#include "core/forms/form.h"
#include "host/host_connection.h"
#include "host/titulo_pagar_abas_command.h"
#include "payables/titulo_pagar_lista.h"
#include "payables/titulo_pagar_regras.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>

#include <functional>

namespace kf::host {

namespace {

const char* const kUso =
    "uso: kepra-host titulo-pagar [--empresa N]\n"
    "       kepra-host titulo-pagar novo --fornecedor F --numero N --valor V --vencimento dd/mm/aaaa\n"
    "         [--especie E] [--origem O] [--favorecido C] [--empresa N]\n"
    "       kepra-host titulo-pagar altera --chave K [CAMPO=valor ...]\n"
    "       kepra-host titulo-pagar exclui --chave K\n";

// "--nome valor" pairs; false on anything else or a missing value.
bool leOpcoes(const QStringList& args, const QStringList& aceitas, QHash<QString, QString>& opcoes, QStringList* pares)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a.startsWith(QLatin1String("--"))) {
            if (!aceitas.contains(a.mid(2)) || i + 1 >= args.size())
                return false;
            opcoes.insert(a.mid(2), args[++i]);
        } else if (pares && a.contains(QLatin1Char('='))) {
            *pares << a;
        } else {
            return false;
        }
    }
    return true;
}

// The window on the host's session, whose current company is `empresa` as
// the host's session sets it; the steps' refusal (Abort) is exit 1.
int noProcesso(qint64 empresa, const std::function<int(payables::TF_Titulo_Pagar&)>& passos, QTextStream& err)
{
    try {
        Conn conn = connect("");
        scalar(conn.get(), "SELECT kepra.pkg_kepra__set_empresa($1::numeric)", {std::to_string(empresa)});
        db::Database database(QStringLiteral("Data_Base"));
        database.attachHandle(conn.get());
        int codigo = 1;
        auto* lista = forms::CreateForm<payables::TF_Titulo_Pagar>();
        try {
            codigo = passos(*lista);
        } catch (const Abort&) {
            codigo = 1; // the refusal's message is on standard error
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

// A refused field exit stops the command as the window stops the user.
void exige(bool aceito)
{
    if (!aceito)
        SilentAbort();
}

QDate data(const QString& texto)
{
    const QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw ConversionError(QStringLiteral("'%1' não é uma data válida").arg(texto));
    return d;
}

QString numero(const QString& texto)
{
    QString n = texto;
    n.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    n.toDouble(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(texto));
    return n;
}

// The shown list's rows, as the user sees them.
int mostra(payables::TF_Titulo_Pagar& lista, qint64 empresa)
{
    lista.show();
    QApplication::processEvents();
    const int i = lista.Combo_Empresa->findData(empresa);
    if (i < 0)
        throw Error(QStringLiteral("Empresa %1 não encontrada ou não permitida").arg(empresa));
    if (i != lista.Combo_Empresa->currentIndex()) {
        lista.Combo_Empresa->setCurrentIndex(i);
        lista.Combo_EmpresaCloseUp(lista.Combo_Empresa);
    }
    if (qEnvironmentVariable("KF_BATCH") != QLatin1String("1"))
        QApplication::exec();
    lista.close();
    return lista.Q_TituloPagar->RecordCount();
}

// The title by its key, current in the list as the headless callers open it.
void localiza(payables::TF_Titulo_Pagar& lista, qint64 chave)
{
    lista.show();
    QApplication::processEvents();
    db::Query* q = lista.Q_TituloPagar;
    q->Close();
    q->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
    q->Open();
    if (q->IsEmpty())
        throw Error(QStringLiteral("Título %1 não encontrado").arg(chave));
}

void novo(payables::TF_Titulo_Pagar& lista, const QHash<QString, QString>& o)
{
    lista.show();
    QApplication::processEvents();
    db::Query& q = *lista.Q_TituloPagar;
    lista.B_NovoClick(lista.B_Novo);
    payables::RegrasTituloPagar& regras = *lista.Regras;
    q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).SetValue(numero(o.value(QStringLiteral("fornecedor"))));
    exige(regras.SaiFornecedor());
    q.FieldByName(QStringLiteral("NUMERO_TITULO")).SetValue(payables::NormalizaNumeroTitulo(o.value(QStringLiteral("numero"))));
    q.FieldByName(QStringLiteral("VALOR")).SetValue(numero(o.value(QStringLiteral("valor"))));
    const QDate vencimento = data(o.value(QStringLiteral("vencimento")));
    q.FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).SetValue(vencimento);
    q.FieldByName(QStringLiteral("DATA_VENCIMENTO")).SetValue(vencimento);
    if (o.contains(QStringLiteral("especie"))) {
        q.FieldByName(QStringLiteral("CODIGO_ESPECIE")).SetValue(o.value(QStringLiteral("especie")));
        exige(regras.SaiEspecie());
    }
    if (o.contains(QStringLiteral("origem")))
        exige(regras.MudaOrigem(o.value(QStringLiteral("origem")), q.FieldByName(QStringLiteral("ORIGEM")).AsString()));
    if (o.contains(QStringLiteral("favorecido"))) {
        q.FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).SetValue(numero(o.value(QStringLiteral("favorecido"))));
        exige(regras.SaiFavorecido());
    }
    regras.Grava();
}

// CAMPO=valor pairs into the edited record by the field's type.
void preenche(db::Query& q, const QStringList& pares)
{
    for (const QString& par : pares) {
        const qsizetype igual = par.indexOf(QLatin1Char('='));
        db::Field* f = q.FindField(par.left(igual));
        if (!f)
            throw Error(QStringLiteral("Campo desconhecido: %1").arg(par.left(igual)));
        const QString valor = par.mid(igual + 1);
        if (valor.isEmpty())
            f->Clear();
        else if (f->DataType() == db::FieldType::Date || f->DataType() == db::FieldType::DateTime)
            f->SetValue(data(valor));
        else if (f->DataType() == db::FieldType::Float || f->DataType() == db::FieldType::Integer ||
                 f->DataType() == db::FieldType::LargeInt || f->DataType() == db::FieldType::Currency)
            f->SetValue(numero(valor));
        else
            f->SetValue(valor);
    }
}

bool leChave(const QHash<QString, QString>& o, qint64& chave)
{
    bool ok = false;
    chave = o.value(QStringLiteral("chave")).toLongLong(&ok);
    return ok && chave > 0;
}

void imprimeTitulo(db::Query& q, QTextStream& out)
{
    out << q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsString() << '\t'
        << q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString() << Qt::endl;
}

} // namespace

int runTituloPagarCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const QString sub = args.value(0);
    QHash<QString, QString> o;
    QStringList pares;
    if (args.isEmpty() || sub.startsWith(QLatin1String("--"))) {
        bool ok = true;
        if (!leOpcoes(args, {QStringLiteral("empresa")}, o, nullptr) ||
            (o.contains(QStringLiteral("empresa")) && (o.value(QStringLiteral("empresa")).toLongLong(&ok), !ok))) {
            err << kUso;
            return 2;
        }
        const qint64 empresa = o.value(QStringLiteral("empresa"), QStringLiteral("0")).toLongLong();
        return noProcesso(
            empresa != 0 ? empresa : 1,
            [&](payables::TF_Titulo_Pagar& lista) {
                const int linhas = mostra(lista, empresa);
                if (qEnvironmentVariable("KF_BATCH") == QLatin1String("1"))
                    out << linhas << " título(s)" << Qt::endl;
                return 0;
            },
            err);
    }
    // The library's messages go to standard error as worded.
    qputenv("KF_BATCH", "1");
    const QStringList resto = args.mid(1);
    if (sub == QLatin1String("novo")) {
        const QStringList aceitas = {"fornecedor", "numero", "valor",     "vencimento",
                                     "especie",    "origem", "favorecido", "empresa"};
        if (!leOpcoes(resto, aceitas, o, nullptr) ||
            !(o.contains(QStringLiteral("fornecedor")) && o.contains(QStringLiteral("numero")) &&
              o.contains(QStringLiteral("valor")) && o.contains(QStringLiteral("vencimento")))) {
            err << kUso;
            return 2;
        }
        return noProcesso(
            o.value(QStringLiteral("empresa"), QStringLiteral("1")).toLongLong(),
            [&](payables::TF_Titulo_Pagar& lista) {
                novo(lista, o);
                imprimeTitulo(*lista.Q_TituloPagar, out);
                return 0;
            },
            err);
    }
    if (const auto aba = runTituloPagarAbaCommand(sub, resto, out, err))
        return *aba;
    qint64 chave = 0;
    const bool altera = sub == QLatin1String("altera");
    if ((!altera && sub != QLatin1String("exclui")) ||
        !leOpcoes(resto, {QStringLiteral("chave")}, o, altera ? &pares : nullptr) || !leChave(o, chave)) {
        err << kUso;
        return 2;
    }
    return noProcesso(
        1,
        [&](payables::TF_Titulo_Pagar& lista) {
            localiza(lista, chave);
            db::Query& q = *lista.Q_TituloPagar;
            if (!altera) {
                imprimeTitulo(q, out);
                lista.B_ExcluiClick(lista.B_Exclui);
                return 0;
            }
            if (!lista.PodeAlterar())
                throw Error(QStringLiteral("Título %1 aprovado: somente consulta").arg(chave));
            lista.B_AlteraClick(lista.B_Altera);
            preenche(q, pares);
            lista.Regras->Grava();
            imprimeTitulo(q, out);
            return 0;
        },
        err);
}

} // namespace kf::host
