// kepra-host titulo-pagar modalidade (modalidade_command.h). The payables
// layer is linked into the host, as for titulo-pagar. The row goes through
// the detail's rows (modalidade_linhas.h) and the modality window, as a user
// adds one: its update object writes it with every value bound, in one unit
// of work.
#include "host/modalidade_command.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"
#include "core/util/conversion_error.h"
#include "host/host_connection.h"
#include "payables/modalidade_consultas.h"
#include "payables/modalidade_janela.h"
#include "payables/modalidade_linhas.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHash>
#include <QLineEdit>
#include <QRadioButton>

namespace kf::host {

namespace {

const char* const kUso =
    "uso: kepra-host titulo-pagar modalidade --chave K --banco B --modalidade M\n"
    "         [--linha X | --codigo-barras X] [CAMPO=valor ...]\n";

struct Pedido {
    qint64 chave = 0;
    int banco = 0;
    QString modalidade;
    QString codigo;
    bool linha = false;
    QStringList pares;
};

bool lePedido(const QStringList& args, Pedido& p)
{
    QHash<QString, QString> o;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a.startsWith(QLatin1String("--")) && i + 1 < args.size())
            o.insert(a.mid(2), args[++i]);
        else if (a.contains(QLatin1Char('=')))
            p.pares << a;
        else
            return false;
    }
    const QStringList conhecidas{"chave", "banco", "modalidade", "linha", "codigo-barras"};
    for (auto it = o.cbegin(); it != o.cend(); ++it)
        if (!conhecidas.contains(it.key()))
            return false;
    bool okChave = false, okBanco = false;
    p.chave = o.value(QStringLiteral("chave")).toLongLong(&okChave);
    p.banco = o.value(QStringLiteral("banco")).toInt(&okBanco);
    p.modalidade = o.value(QStringLiteral("modalidade"));
    if (o.contains(QStringLiteral("linha")) && o.contains(QStringLiteral("codigo-barras")))
        return false;
    p.linha = o.contains(QStringLiteral("linha"));
    p.codigo = p.linha ? o.value(QStringLiteral("linha")) : o.value(QStringLiteral("codigo-barras"));
    return okChave && okBanco && !p.modalidade.isEmpty();
}

void escolheForma(payables::TF_Titulo_Pagar_Detalhe_Modalidade& janela, const Pedido& p)
{
    QComboBox* formas = janela.formaLancamento(p.banco);
    if (!formas)
        throw Error(QStringLiteral("A janela de modalidades não tem a aba do banco %1!").arg(p.banco));
    for (const auto& item : payables::FormasLancamento(p.banco, janela.leiaute_pagfor))
        if (p.modalidade == QLatin1String(item.modalidade)) {
            formas->setCurrentText(QCoreApplication::translate("kf::payables::Modalidade", item.legenda));
            janela.FormaLancamentoChange(p.banco);
            return;
        }
    throw Error(QStringLiteral("A modalidade %1 não está na lista do banco %2!").arg(p.modalidade).arg(p.banco));
}

void digitaCodigo(payables::TF_Titulo_Pagar_Detalhe_Modalidade& janela, db::Dataset& linha, const Pedido& p)
{
    if (p.codigo.isEmpty())
        return;
    if (linha.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).IsNull()) {
        // The bank's standard bar-code type, as the boleto bank's exit gives it.
        db::Query tipo;
        tipo.SetSQLText(QStringLiteral("SELECT ID_TIPO_CODBAR FROM KEPRA_FIN.TIPO_CODBAR "
                                       "WHERE CODIGO_BANCO = :BANCO AND CODIGO_BARRA_PADRAO = 1"));
        tipo.ParamByName(QStringLiteral("BANCO")).SetAsInteger(p.banco);
        tipo.Open();
        if (!tipo.IsEmpty())
            linha.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).SetValue(tipo.Fields(0).AsLargeInt());
    }
    janela.linhaDigitavel(p.banco)->setChecked(p.linha);
    janela.codigoBarra(p.banco)->setText(p.codigo);
    janela.CodigoBarraExit(p.banco);
    if (!p.linha)
        janela.CodigoBarraEnter(p.banco);
}

// The list's current title as the window reads it: the title with its
// supplier's and favoured party's columns.
void abreTitulo(db::Query& titulo, qint64 chave)
{
    titulo.SetSQLText(QStringLiteral(
        "SELECT T.SEQUENCIAL_TITULO_PAGAR, T.CODIGO_FORNECEDOR, T.CODIGO_FAVORECIDO, T.CODIGO_EMPRESA_LOCAL,\n"
        "       F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR, F.TIPO_PESSOA TIPO_PESSOA_FORNECEDOR, F.CGC_FORNECEDOR,\n"
        "       FV.RAZAO_SOCIAL RAZAO_FAVORECIDO, FV.CGC_FORNECEDOR CGC_FAVORECIDO\n"
        "  FROM KEPRA_FIN.TITULO_PAGAR T\n"
        "  LEFT JOIN KEPRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
        "  LEFT JOIN KEPRA_MAT.FORNECEDOR FV ON FV.CODIGO_FORNECEDOR = T.CODIGO_FAVORECIDO\n"
        " WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE"));
    titulo.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
    titulo.Open();
}

// As the detail's "Ad&iciona" does: a new row with its defaults, the window
// shown on it, the bank typed and left, the entry form chosen, the fields
// typed, the code entered, "&Grava" (checks, post, apply, commit).
int executa(const Pedido& p, QTextStream& out)
{
    payables::LinhasModalidade linhas;
    linhas.Abre(p.chave);
    linhas.Novo();
    db::Query& linha = linhas.Q_Titulo_Modalidade;
    db::Query titulo;
    abreTitulo(titulo, p.chave);

    payables::TF_Titulo_Pagar_Detalhe_Modalidade janela;
    janela.MainTable = &linha;
    janela.Titulo = &titulo;
    janela.FormShow();
    janela.DBEdit2->setText(QString::number(p.banco));
    janela.DBEdit2Exit();
    escolheForma(janela, p);
    for (const QString& par : p.pares) {
        const QString campo = par.section(u'=', 0, 0).trimmed().toUpper();
        db::Field* f = linha.FindField(campo);
        if (!f)
            throw Error(QStringLiteral("Campo desconhecido: %1").arg(campo));
        f->SetValue(par.section(u'=', 1));
    }
    digitaCodigo(janela, linha, p);
    janela.B_GravaClick(linhas.Contexto(), [&] { linhas.Aplica(); });

    out << linha.FieldByName(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")).AsString() << Qt::endl;
    for (const QString& nome : linha.FieldNames())
        if (!linha.FieldByName(nome).IsNull())
            out << nome << u'=' << linha.FieldByName(nome).AsString() << Qt::endl;
    return 0;
}

} // namespace

int runModalidadeCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    Pedido p;
    if (!lePedido(args, p)) {
        err << kUso;
        return 2;
    }
    try {
        Conn conn = connect("");
        db::Database database(QStringLiteral("Data_Base"));
        database.attachHandle(conn.get());
        int codigo = 1;
        try {
            codigo = executa(p, out);
        } catch (const Abort&) {
            codigo = 1; // the refusal's message is on standard error
        } catch (...) {
            database.attachHandle(nullptr);
            throw;
        }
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

} // namespace kf::host
