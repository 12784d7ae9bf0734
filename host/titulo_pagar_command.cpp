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
#include "host/digitacao.h"
#include "host/host_connection.h"
#include "core/forms/data_controls.h"
#include "payables/titulo_pagar_detalhe.h"
#include "host/titulo_pagar_abas_command.h"
#include "host/texto_opcoes.h"
#include "payables/titulo_pagar_lista.h"
#include "payables/titulo_pagar_regras.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <functional>

namespace kf::host {

namespace {

const char* const kUso =
    "uso: kepra-host titulo-pagar [--empresa N] [--colunas C1,C2...]\n"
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

void imprimeTitulo(db::Query& q, QTextStream& out)
{
    out << q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsString() << '\t'
        << q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString() << Qt::endl;
}

// Types a value into the control bound to the field and leaves it, as the
// user would: its tab comes to the front, the control writes its field and
// its exit runs; a refused exit (its message shown) stops the command.
void digita(payables::TF_Titulo_Pagar_Detalhe& janela, const QString& campo, const QString& valor)
{
    QWidget* w = ControleDoCampo(janela, campo);
    auto* edit = dynamic_cast<forms::TCustomEdit*>(w);
    if (!edit)
        throw Error(QStringLiteral("Campo sem controle na janela: %1").arg(campo));
    for (QWidget* p = w; p; p = p->parentWidget())
        if (janela.PageControl1->indexOf(p) >= 0)
            janela.PageControl1->setCurrentWidget(p);
    if (!w->isEnabled() || edit->ReadOnly() || !w->isVisibleTo(&janela))
        throw Error(QStringLiteral("Campo não editável na janela: %1").arg(campo));
    edit->SetText(valor);
    if (auto* dados = dynamic_cast<forms::TDataControl*>(w))
        dados->UpdateRecord();
    if (auto* c = dynamic_cast<forms::TWinControl*>(w); c && c->OnExit)
        c->OnExit(w);
}

// The origin group's click on the item of `origem`.
void escolheOrigem(payables::TF_Titulo_Pagar& lista, const QString& origem)
{
    payables::TF_Titulo_Pagar_Detalhe& detalhe = *lista.F_Titulo_Pagar_Detalhe;
    if (!detalhe.RG_Origem->isEnabled() || !detalhe.OrigemHabilitada(origem))
        throw Error(QStringLiteral("Campo não editável na janela: ORIGEM"));
    // The click runs the group's rules; a No to the invoice question keeps the former origin.
    detalhe.RG_Origem->findChild<QRadioButton*>(QStringLiteral("RG_Origem_") + origem)->click();
    exige(lista.Q_TituloPagar->FieldByName(QStringLiteral("ORIGEM")).AsString() == origem);
}

// Opens the detail window (a new title or the current one) by the list's
// button and, once it is up, types the values, clicks "&Grava" and prints
// the key and number. A refusal cancels and closes the window: exit 1.
int pelaJanelaDeDetalhe(payables::TF_Titulo_Pagar& lista, bool novo, const QList<QPair<QString, QString>>& valores,
                        const QString& origem, QTextStream& out, QTextStream& err)
{
    payables::TF_Titulo_Pagar_Detalhe& detalhe = *lista.F_Titulo_Pagar_Detalhe;
    int codigo = 1;
    bool aberto = false;
    QString falha;
    QTimer::singleShot(0, &detalhe, [&] {
        aberto = true;
        try {
            if (!origem.isEmpty())
                escolheOrigem(lista, origem);
            for (const auto& [campo, valor] : valores)
                digita(detalhe, campo, valor);
            detalhe.B_GravaClick(detalhe.B_Grava);
            codigo = 0;
        } catch (const Abort&) {
            // The refusal's message is on standard error.
        } catch (const db::DatabaseError& e) {
            falha = e.message();
        } catch (const Error& e) {
            falha = e.message();
        } catch (const ConversionError& e) {
            falha = e.message();
        } catch (const std::exception& e) {
            falha = QString::fromUtf8(e.what()).trimmed();
        }
        if (codigo != 0)
            detalhe.Cancela();
        if (detalhe.isVisible())
            detalhe.close();
        if (detalhe.isVisible())
            detalhe.reject();
    });
    if (novo)
        lista.B_NovoClick(lista.B_Novo);
    else
        lista.B_AlteraClick(lista.B_Altera);
    if (!falha.isEmpty())
        err << falha << Qt::endl;
    if (!aberto)
        throw Error(QStringLiteral("Janela do título não mostrada"));
    if (codigo == 0) {
        imprimeTitulo(*lista.Q_TituloPagar, out);
        ImprimeLinhasDeCusto(lista.Q_TituloPagar->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsLargeInt(), out);
    }
    return codigo;
}

bool leChave(const QHash<QString, QString>& o, qint64& chave)
{
    bool ok = false;
    chave = o.value(QStringLiteral("chave")).toLongLong(&ok);
    return ok && chave > 0;
}

} // namespace

int runTituloPagarCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const QString sub = args.value(0);
    QHash<QString, QString> o;
    QStringList pares;
    if (args.isEmpty() || sub.startsWith(QLatin1String("--"))) {
        bool ok = true;
        if (!leOpcoes(args, {QStringLiteral("empresa"), QStringLiteral("colunas")}, o, nullptr) ||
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
                // The columns asked for, a line per title in the list's order.
                const QStringList colunas =
                    o.value(QStringLiteral("colunas")).split(QLatin1Char(','), Qt::SkipEmptyParts);
                if (!colunas.isEmpty()) {
                    db::Query* q = lista.Q_TituloPagar;
                    for (q->First(); !q->Eof(); q->Next()) {
                        QStringList valores;
                        for (const QString& c : colunas)
                            valores << q->FieldByName(c.trimmed()).AsString();
                        out << valores.join(QLatin1Char('\t')) << Qt::endl;
                    }
                }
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
        // The amount and the date are read as the other commands read them,
        // before anything runs: a bad one is bad usage.
        try {
            CentavosDaOpcao(o.value(QStringLiteral("valor")));
            DataDaOpcao(o.value(QStringLiteral("vencimento")));
        } catch (const Error& e) {
            err << e.message() << Qt::endl << kUso;
            return 2;
        }
        return noProcesso(
            o.value(QStringLiteral("empresa"), QStringLiteral("1")).toLongLong(),
            [&](payables::TF_Titulo_Pagar& lista) {
                lista.show();
                QApplication::processEvents();
                // The supplier first (its exit fills the name), the due date
                // after the original one.
                QList<QPair<QString, QString>> valores;
                const std::pair<const char*, const char*> campos[] = {
                    {"especie", "CODIGO_ESPECIE"},  {"fornecedor", "CODIGO_FORNECEDOR"},
                    {"numero", "NUMERO_TITULO"},   {"valor", "VALOR"},
                    {"vencimento", "DATA_VENCIMENTO_ORIGINAL"}, {"vencimento", "DATA_VENCIMENTO"},
                    {"favorecido", "CODIGO_FAVORECIDO"}};
                for (const auto& [opcao, campo] : campos)
                    if (o.contains(QString::fromLatin1(opcao)))
                        valores.append({QString::fromLatin1(campo), o.value(QString::fromLatin1(opcao))});
                return pelaJanelaDeDetalhe(lista, true, valores, o.value(QStringLiteral("origem")), out, err);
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
                // As the user finds it: a disabled button cannot be pressed.
                if (!lista.B_Exclui->isEnabled())
                    throw Error(QStringLiteral("Botão \"%1\" desabilitado").arg(lista.B_Exclui->text()));
                const QString chaveTexto = q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsString();
                const QString numeroTexto = q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString();
                lista.B_ExcluiClick(lista.B_Exclui);
                // The list holds this title only: still there, nothing was deleted.
                if (!q.IsEmpty())
                    return 1;
                out << chaveTexto << '\t' << numeroTexto << Qt::endl;
                return 0;
            }
            if (!lista.PodeAlterar())
                throw Error(QStringLiteral("Título %1 aprovado: somente consulta").arg(chave));
            QList<QPair<QString, QString>> valores;
            for (const QString& par : pares) {
                const qsizetype igual = par.indexOf(QLatin1Char('='));
                valores.append({par.left(igual), par.mid(igual + 1)});
            }
            return pelaJanelaDeDetalhe(lista, false, valores, {}, out, err);
        },
        err);
}

} // namespace kf::host
