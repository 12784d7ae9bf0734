// kepra-host recebimento (recebimento_command.h). The receivables layer is
// linked into the host, and the window is driven through its handlers, as
// kepra-host titulo-receber drives the list.
#include "host/recebimento_command.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/forms/form.h"
#include "core/routines/database_routines.h"
#include "host/host_connection.h"
#include "host/recebimento_cheque_command.h"
#include "receivables/recebimento_banco.h"
#include "receivables/recebimento_titulo.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QTimer>

#include <functional>

namespace kf::host {

namespace {

using receivables::LinhaTrabalho;
using receivables::TF_Recebimento_Titulo;
using receivables::TF_Recebimento_Titulo_Banco;
using receivables::TF_Recebimento_Titulo_Banco_Detalhe;

const char* const kUso =
    "uso: kepra-host recebimento [--empresa N] [--local L]\n"
    "       kepra-host recebimento baixa --tipo-baixa T (--titulos k1,k2,... | --cliente C [--mes M] |\n"
    "         --periodo d1 d2) [--data dd/mm/aaaa] [--conta NUM] [--historico H] [--documento D]\n"
    "         [--valores k=bruto:acrescimo:desconto ...]\n"
    "         [--cheque banco:agencia:conta:numero:valor:vencimento ... | --cmc7 \"<pacote>\"] [--destino valor:vencimento ...]\n"
    "       kepra-host recebimento nota-promissoria --conversao N --pdf F\n"
    "       kepra-host recebimento cancela --de d1 --ate d2 (--documento D | --movimento M [--titulo K])\n";

// Options as name -> values (a flag may take one or two values; --valores many).
struct Opcoes {
    QHash<QString, QStringList> valores;
    bool tem(const char* n) const { return valores.contains(QLatin1String(n)); }
    QString um(const char* n) const { return valores.value(QLatin1String(n)).value(0); }
};

bool leOpcoes(const QStringList& args, Opcoes& o)
{
    static const QHash<QString, int> aridade = {
        {QStringLiteral("--empresa"), 1}, {QStringLiteral("--local"), 1},    {QStringLiteral("--tipo-baixa"), 1},
        {QStringLiteral("--titulos"), 1}, {QStringLiteral("--cliente"), 1},  {QStringLiteral("--mes"), 1},
        {QStringLiteral("--periodo"), 2}, {QStringLiteral("--data"), 1},     {QStringLiteral("--conta"), 1},
        {QStringLiteral("--historico"), 1}, {QStringLiteral("--documento"), 1}, {QStringLiteral("--valores"), -1},
        {QStringLiteral("--de"), 1},      {QStringLiteral("--ate"), 1},      {QStringLiteral("--movimento"), 1},
        {QStringLiteral("--titulo"), 1}};
    for (int i = 0; i < args.size();) {
        auto it = aridade.find(args[i]);
        if (it == aridade.end() && (it = aridadeChequeConversao().find(args[i])) == aridadeChequeConversao().end())
            return false;
        QStringList v;
        int j = i + 1;
        while (j < args.size() && !args[j].startsWith(QLatin1String("--")) && (it.value() < 0 || v.size() < it.value()))
            v << args[j++];
        if (it.value() > 0 && v.size() != it.value())
            return false;
        o.valores[args[i]] = v;
        i = j;
    }
    return true;
}

QDate data(const QString& texto)
{
    const QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw Error(QStringLiteral("'%1' não é uma data válida").arg(texto));
    return d;
}

// "123,45" or "123.45" in cents.
qint64 centavos(QString texto)
{
    texto.replace(QLatin1Char(','), QLatin1Char('.'));
    const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
    const QString inteiro = ponto < 0 ? texto : texto.left(ponto);
    QString fracao = ponto < 0 ? QString() : texto.mid(ponto + 1);
    bool ok1 = false, ok2 = true;
    const qint64 i = inteiro.toLongLong(&ok1);
    if (fracao.size() > 2)
        ok2 = false;
    fracao = fracao.leftJustified(2, QLatin1Char('0'));
    const qint64 f = fracao.toLongLong(&ok2);
    if (!ok1 || !ok2)
        throw Error(QStringLiteral("'%1' não é um valor válido").arg(texto));
    return i * 100 + f;
}

// The window on the host's session, plain mode.
int naJanela(const Opcoes& o, const std::function<int(TF_Recebimento_Titulo&)>& passos, QTextStream& err)
{
    try {
        Conn conn = connect("");
        db::Database database(QStringLiteral("Data_Base"));
        database.attachHandle(conn.get());
        int codigo = 1;
        auto* janela = forms::CreateForm<TF_Recebimento_Titulo>();
        try {
            janela->FormShow(nullptr);
            if (o.tem("--empresa"))
                janela->empresa = o.um("--empresa").toInt();
            if (o.tem("--local"))
                janela->local = o.um("--local").toInt();
            else if (janela->local == 0)
                janela->local = 1;
            codigo = passos(*janela);
        } catch (const Abort&) {
            codigo = 1; // the refusal's message is on standard error
        } catch (...) {
            janela->Free();
            database.attachHandle(nullptr);
            throw;
        }
        TF_Recebimento_Titulo_Banco::InstalaInteracao({});
        TF_Recebimento_Titulo_Banco_Detalhe::InstalaInteracao({});
        janela->Free();
        database.attachHandle(nullptr);
        return codigo;
    } catch (const db::DatabaseError& e) {
        err << e.message() << Qt::endl;
    } catch (const Error& e) {
        err << e.message() << Qt::endl;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()).trimmed() << Qt::endl;
    }
    return 1;
}

int baixa(TF_Recebimento_Titulo& j, const Opcoes& o, QTextStream& out)
{
    if (o.tem("--data"))
        j.DataBase = data(o.um("--data"));
    QList<qint64> titulos;
    if (o.tem("--titulos")) {
        for (const QString& k : o.um("--titulos").split(QLatin1Char(','), Qt::SkipEmptyParts))
            titulos << k.toLongLong();
        j.ComboBox1->setCurrentIndex(0);
        j.ComboBox1Change(nullptr);
        for (qint64 k : titulos)
            j.InsereChave(k);
    } else if (o.tem("--cliente")) {
        j.ComboBox1->setCurrentIndex(2);
        j.ComboBox1Change(nullptr);
        j.codigo = o.um("--cliente").toLongLong();
        j.mes = o.um("--mes").toInt();
        j.b_executaClick(nullptr);
    } else {
        const QStringList p = o.valores.value(QStringLiteral("--periodo"));
        j.ComboBox1->setCurrentIndex(3);
        j.ComboBox1Change(nullptr);
        j.periodoInicial = data(p.value(0));
        j.periodoFinal = data(p.value(1));
        j.b_executaClick(nullptr);
    }
    if (!j.Q_Titulo_Aberto->Active() || j.Q_Titulo_Aberto->IsEmpty())
        throw Error(QStringLiteral("Nenhum título em aberto para receber!"));
    for (j.Q_Titulo_Aberto->First(); !j.Q_Titulo_Aberto->Eof(); j.Q_Titulo_Aberto->Next())
        j.selecionados.insert(j.Q_Titulo_Aberto->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsLargeInt());
    j.Q_Titulo_Aberto->First();
    QHash<qint64, QStringList> valores;
    for (const QString& v : o.valores.value(QStringLiteral("--valores"))) {
        const qsizetype igual = v.indexOf(QLatin1Char('='));
        const QStringList partes = v.mid(igual + 1).split(QLatin1Char(':'));
        if (igual <= 0 || partes.size() != 3)
            throw Error(QStringLiteral("Valores inválidos: %1").arg(v));
        valores[v.left(igual).toLongLong()] = partes;
    }
    bool recusado = false;
    const auto aplica = [&](LinhaTrabalho& l) {
        if (!valores.contains(l.titulo))
            return;
        const QStringList p = valores.value(l.titulo);
        l.bruto = centavos(p[0]);
        l.acrescimo1 = centavos(p[1]);
        l.desconto1 = centavos(p[2]);
    };
    TF_Recebimento_Titulo_Banco_Detalhe::InstalaInteracao([&](TF_Recebimento_Titulo_Banco_Detalhe& d) {
        aplica(d.linha);
        if (!d.B_GravaClick())
            recusado = true;
    });
    qint64 movimento = 0;
    TF_Recebimento_Titulo_Banco::InstalaInteracao([&](TF_Recebimento_Titulo_Banco& b) {
        for (const LinhaTrabalho& l : j.LinhasTrabalho())
            if (valores.contains(l.titulo))
                b.b_modificaClick(l.titulo);
        if (o.tem("--conta"))
            b.Edit3 = o.um("--conta");
        if (o.tem("--historico")) {
            b.Edit5 = o.um("--historico");
            b.Edit5Exit(false);
        }
        if (o.tem("--documento"))
            b.Edit7 = o.um("--documento");
        if (b.B_OKClick())
            movimento = b.movimento();
        else
            recusado = true;
    });
    // The single-title kinds receive the first title.
    const qint64 primeiro = j.Q_Titulo_Aberto->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsLargeInt();
    bool feito = false;
    const JogoChequeConversao jogo(o.valores, out, recusado, feito);
    j.Edit3->setText(o.um("--tipo-baixa"));
    if (!j.Edit3Exit(nullptr))
        throw Error(QStringLiteral("Tipo de baixa %1 inexistente ou não permitido!").arg(o.um("--tipo-baixa")));
    if (QStringLiteral("DFN").contains(j.v_tipo_baixa))
        j.selecionados.clear();
    j.b_baixarClick(nullptr);
    if (recusado)
        return 1;
    if (feito)
        return 0;
    if (movimento) {
        out << "movimento " << movimento << Qt::endl;
        return 0;
    }
    if (QStringLiteral("DFN").contains(j.v_tipo_baixa)) {
        const QVariant chave = BuscaValor(QStringLiteral("KEPRA_FIN.RECEBIMENTO_FATURA"),
                                          QStringLiteral("MAX(SEQUENCIAL_RECEBIMENTO_FATURA)"),
                                          QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), primeiro);
        if (!chave.isNull()) {
            out << "recebimento " << chave.toLongLong() << Qt::endl;
            return 0;
        }
    }
    return 1;
}

int cancela(TF_Recebimento_Titulo& j, const Opcoes& o)
{
    const auto baixas = j.LeBaixas(data(o.um("--de")), data(o.um("--ate")), 0);
    for (const auto& b : baixas) {
        const bool porDocumento = o.tem("--documento") && b.documento == o.um("--documento");
        const bool porMovimento = o.tem("--movimento") && b.movimentoBancario == o.um("--movimento").toLongLong();
        if (!porDocumento && !porMovimento)
            continue;
        if (o.tem("--titulo"))
            j.SpeedButton2Click(b.movimentoBancario, o.um("--titulo").toLongLong());
        else
            j.b_cancelarClick(b);
        return 0;
    }
    throw Error(QStringLiteral("Baixa não encontrada no período!"));
}

} // namespace

int runRecebimentoCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const QString sub = args.value(0);
    const bool mostra = sub.isEmpty() || sub.startsWith(QLatin1String("--"));
    Opcoes o;
    if (!leOpcoes(mostra ? args : args.mid(1), o)) {
        err << kUso;
        return 2;
    }
    if (mostra) {
        if (o.valores.size() > (o.tem("--empresa") ? 1 : 0) + (o.tem("--local") ? 1 : 0)) {
            err << kUso;
            return 2;
        }
        return naJanela(
            o,
            [&](TF_Recebimento_Titulo& j) {
                if (qEnvironmentVariable("KF_BATCH") == QLatin1String("1"))
                    QTimer::singleShot(0, &j, [&j] { j.close(); });
                j.exec();
                out << "Liquidação de Títulos" << Qt::endl;
                return 0;
            },
            err);
    }
    // The library's messages go to standard error as worded.
    qputenv("KF_BATCH", "1");
    if (sub == QLatin1String("baixa")) {
        const int criterios = int(o.tem("--titulos")) + int(o.tem("--cliente")) + int(o.tem("--periodo"));
        if (!o.tem("--tipo-baixa") || criterios != 1) {
            err << kUso;
            return 2;
        }
        return naJanela(o, [&](TF_Recebimento_Titulo& j) { return baixa(j, o, out); }, err);
    }
    if (sub == QLatin1String("nota-promissoria")) {
        if (!o.tem("--conversao") || !o.tem("--pdf") || o.valores.size() != 2) {
            err << kUso;
            return 2;
        }
        return runNotaPromissoria(o.valores, out, err);
    }
    if (sub == QLatin1String("cancela")) {
        if (!o.tem("--de") || !o.tem("--ate") || o.tem("--documento") == o.tem("--movimento") ||
            (o.tem("--titulo") && !o.tem("--movimento"))) {
            err << kUso;
            return 2;
        }
        return naJanela(o, [&](TF_Recebimento_Titulo& j) { return cancela(j, o); }, err);
    }
    err << kUso;
    return 2;
}

} // namespace kf::host
