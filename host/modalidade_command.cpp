// kepra-host titulo-pagar modalidade (modalidade_command.h). The payables
// layer is linked into the host, as for titulo-pagar. The row is written by
// one INSERT whose columns are the row's own field names and whose values
// are all bound, inside the command's own unit of work.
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

qint64 umNumero(const QString& sql, const QString& nome, const QVariant& valor)
{
    db::Query q;
    q.SetSQLText(sql);
    q.ParamByName(nome).SetValue(valor);
    q.Open();
    return q.IsEmpty() || q.Fields(0).IsNull() ? 0 : q.Fields(0).AsCents();
}

// The new row's defaults, as the detail window gives them.
void novaLinha(db::Dataset& linha, const Pedido& p)
{
    db::Query seq;
    seq.SetSQLText(QStringLiteral("SELECT KEPRA_FIN.SQ_TITULO_PAGAR_MODALIDADE.NEXTVAL ID FROM DUAL"));
    seq.Open();
    const qint64 valorTitulo = umNumero(
        QStringLiteral("SELECT VALOR FROM KEPRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"),
        QStringLiteral("CHAVE"), p.chave);
    if (valorTitulo == 0)
        throw Error(QStringLiteral("Título a pagar %1 não encontrado!").arg(p.chave));
    const payables::TotaisModalidade t = payables::LeTotaisModalidade(p.chave);
    linha.Insert();
    linha.FieldByName(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")).SetValue(seq.FieldByName(QStringLiteral("ID")).AsLargeInt());
    linha.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetValue(p.chave);
    linha.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).SetValue(QStringLiteral("01"));
    linha.FieldByName(QStringLiteral("DESCRICAO_MODALIDADE")).SetValue(QStringLiteral("Crédito Conta Corrente"));
    linha.FieldByName(QStringLiteral("VALOR_RECEITA_BRUTA_ACUMULADA")).SetValue(0);
    linha.FieldByName(QStringLiteral("PAGAMENTO_FGTS")).SetValue(0);
    linha.FieldByName(QStringLiteral("VALOR_OUTRAS_ENTIDADES")).SetValue(0);
    linha.FieldByName(QStringLiteral("CODIGO_MOEDA")).SetValue(1);
    linha.FieldByName(QStringLiteral("VALOR_PAGAMENTO"))
        .SetValue(payables::TextoDecimal(valorTitulo - (t.valorTotal() - t.baixado)));
}

void escolheForma(payables::TF_Titulo_Pagar_Detalhe_Modalidade& janela, const Pedido& p)
{
    QComboBox* formas = janela.formaLancamento(p.banco);
    if (!formas)
        throw Error(QStringLiteral("A janela de modalidades não tem a aba do banco %1!").arg(p.banco));
    for (const auto& item : payables::FormasLancamento(p.banco))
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

payables::ContextoModalidade contexto(const Pedido& p)
{
    payables::ContextoModalidade c;
    const qint64 valor = umNumero(
        QStringLiteral("SELECT VALOR FROM KEPRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"),
        QStringLiteral("CHAVE"), p.chave);
    c.valorLiquidoTitulo = c.valorTitulo = c.valorAbertoTitulo = c.valorAtualizadoTitulo = valor;
    const payables::TotaisModalidade t = payables::LeTotaisModalidade(p.chave);
    c.totalMenosBaixada = t.valorTotal() - t.baixado;
    db::Query config;
    config.SetSQLText(QStringLiteral("SELECT NVL(MAX(VALIDAR_CNPJ_CPF), 0) V FROM KEPRA.CONFIG_KEPRA"));
    config.Open();
    c.validarCnpjCpf = config.Fields(0).AsInteger() == 1;
    db::Query banco;
    banco.SetSQLText(QStringLiteral("SELECT LEIAUTE_PAGFOR FROM KEPRA_FIN.BANCO WHERE CODIGO_BANCO = :BANCO"));
    banco.ParamByName(QStringLiteral("BANCO")).SetAsInteger(p.banco);
    banco.Open();
    c.leiautePagfor = banco.IsEmpty() ? QString() : banco.Fields(0).AsString();
    return c;
}

// One INSERT of the row's filled columns, every value bound.
void insere(db::Database& database, db::Dataset& linha)
{
    QStringList colunas, marcas;
    for (const QString& nome : linha.FieldNames())
        if (!linha.FieldByName(nome).IsNull()) {
            colunas << nome;
            marcas << u':' + nome;
        }
    db::Query q;
    q.SetSQLText(QStringLiteral("INSERT /*PRG #4044*/ INTO KEPRA_FIN.TITULO_PAGAR_MODALIDADE (%1) VALUES (%2)")
                     .arg(colunas.join(u", "), marcas.join(u", ")));
    for (const QString& nome : colunas)
        q.ParamByName(nome).SetValue(linha.FieldByName(nome).Value());
    db::UnitOfWork unidade(database, db::UnitOfWork::Mode::ReadWrite, QStringLiteral("kf_grava_modalidade"));
    q.ExecSQL();
    unidade.commit();
}

int executa(db::Database& database, const Pedido& p, QTextStream& out)
{
    db::Query linha;
    linha.SetSQLText(QStringLiteral("SELECT * FROM KEPRA_FIN.TITULO_PAGAR_MODALIDADE WHERE 1 = 0"));
    linha.SetCachedUpdates(true);
    linha.Open();
    novaLinha(linha, p);

    payables::TF_Titulo_Pagar_Detalhe_Modalidade janela;
    janela.MainTable = &linha;
    linha.FieldByName(QStringLiteral("CODIGO_BANCO")).SetValue(p.banco);
    janela.MostraTabBanco();
    janela.AjustaAbasModalidade();
    escolheForma(janela, p);
    for (const QString& par : p.pares) {
        const QString campo = par.section(u'=', 0, 0).trimmed().toUpper();
        db::Field* f = linha.FindField(campo);
        if (!f)
            throw Error(QStringLiteral("Campo desconhecido: %1").arg(campo));
        f->SetValue(par.section(u'=', 1));
    }
    digitaCodigo(janela, linha, p);
    janela.Grava(contexto(p));
    insere(database, linha);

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
            codigo = executa(database, p, out);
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
