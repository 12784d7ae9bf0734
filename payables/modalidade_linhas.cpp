// The payment-modality rows of a title; see modalidade_linhas.h.
#include "payables/modalidade_linhas.h"

#include "core/db/database.h"
#include "core/app/errors.h"
#include "core/routines/database_routines.h"
#include "core/util/string_utils.h"
#include "payables/historico_abas.h"
#include "payables/modalidade_janela.h"
#include "payables/titulo_pagar_regras.h"
#include "payables/valor_liquido.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

namespace kf::payables {

namespace {
// Looks texts up under the fixed translation context "kf::payables::Modalidade", shared by the
// whole file. A text with no translation comes back as it was written here.
QString tr(const char* texto) { return QCoreApplication::translate("kf::payables::Modalidade", texto); }

// Besides its own columns the row reads what the tabs show beside them and
// the table does not store: the layout bank's name and layout, the
// typeable line's four blocks, the payee bank's name, the INSS code's
// description, and the title's totals. %1 is the row's columns, %2 the
// totals' statement.
const char* const kLinhas =
    "SELECT /*PRG #4044*/ %1, B.NOME BANCO_MODALIDADE, B.LEIAUTE_PAGFOR,\n"
    "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 1, 12) LINHA_DIGITAVEL_BLOCO1,\n"
    "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 13, 12) LINHA_DIGITAVEL_BLOCO2,\n"
    "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 25, 12) LINHA_DIGITAVEL_BLOCO3,\n"
    "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 37, 12) LINHA_DIGITAVEL_BLOCO4,\n"
    "       BC.NOME BANCO_CREDITO,\n"
    "       SUBSTR(P.DESCRICAO, 1, 250) DESCRICAO_PARAMETRO_PAG_INSS,\n"
    "       TOT.VALOR_TOTAL_LANCADO, TOT.VALOR_TOTAL_REJEITADO, TOT.VALOR_TOTAL_LIQUIDADO\n"
    "  FROM KEPRA_FIN.TITULO_PAGAR_MODALIDADE M\n"
    "  JOIN KEPRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR\n"
    "  LEFT JOIN KEPRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
    "  LEFT JOIN KEPRA_FIN.CONTA_CORRENTE_ENTIDADE CE\n"
    "    ON CE.ID_CONTA_CORRENTE_ENTIDADE = (SELECT MIN(C1.ID_CONTA_CORRENTE_ENTIDADE)\n"
    "                                          FROM KEPRA_FIN.CONTA_CORRENTE_ENTIDADE C1\n"
    "                                         WHERE C1.ID_ENTIDADE = F.ID_ENTIDADE AND C1.ATIVA = 1)\n"
    "  LEFT JOIN KEPRA_FIN.BANCO B ON B.CODIGO_BANCO = M.CODIGO_BANCO_MODALIDADE\n"
    "  LEFT JOIN KEPRA_FIN.BANCO BC\n"
    "    ON BC.CODIGO_BANCO = COALESCE(M.CODIGO_BANCO_FORNECEDOR, F.CODIGO_BANCO, CE.CODIGO_BANCO)\n"
    "  LEFT JOIN KEPRA_RH.PARAMETRO_PAGAMENTO_INSS P\n"
    "    ON P.ID_PARAMETRO_PAGAMENTO_INSS = M.ID_PARAMETRO_PAGAMENTO_INSS\n"
    " CROSS JOIN (%2) TOT\n"
    " WHERE M.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
    " ORDER BY M.ID_TITULO_PAGAR_MODALIDADE";

// The row's columns shown derived: the payee's bank account takes the row's
// own value, else the supplier's, else the entity's first active account;
// the payee's person type and PIX key the row's, else the supplier's; the
// INSS code is its parameter's when the row names one.
struct Derivada {
    // The table's column name, used both to find the entry and as the alias of the expression, so
    // the field keeps the name that the write statements bind.
    const char* coluna;
    // SQL over the table aliases of kLinhas (M the row, F the supplier, CE the entity's account, P
    // the INSS parameter). Renaming an alias there means changing these texts too.
    const char* expressao;
};
// In each COALESCE the first non-null value wins, so the order of the arguments is the order of
// preference. Each column falls back by itself: a row with its own bank but no branch shows its
// own bank beside the supplier's branch.
constexpr Derivada kDerivadas[] = {
    {"CODIGO_BANCO_FORNECEDOR", "COALESCE(M.CODIGO_BANCO_FORNECEDOR, F.CODIGO_BANCO, CE.CODIGO_BANCO)"},
    {"CODIGO_AGENCIA_FORNECEDOR", "COALESCE(M.CODIGO_AGENCIA_FORNECEDOR, F.CODIGO_AGENCIA, CE.AGENCIA)"},
    {"DIGITO_AGENCIA_FORNECEDOR", "COALESCE(M.DIGITO_AGENCIA_FORNECEDOR, F.DIGITO_AGENCIA, CE.DIGITO_AGENCIA)"},
    {"CONTA_CORRENTE_FORNECEDOR", "COALESCE(M.CONTA_CORRENTE_FORNECEDOR, F.CONTA_CORRENTE_FORNECEDOR, CE.CONTA)"},
    {"DIGITO_CONTA_FORNECEDOR", "COALESCE(M.DIGITO_CONTA_FORNECEDOR, F.DIGITO_CONTA_CORRENTE, CE.DIGITO_CONTA)"},
    {"TIPO_PESSOA_FAVORECIDO", "COALESCE(M.TIPO_PESSOA_FAVORECIDO, F.TIPO_PESSOA)"},
    {"TIPO_CHAVE", "COALESCE(M.TIPO_CHAVE, F.TIPO_CHAVE)"},
    {"CHAVE_PIX", "COALESCE(M.CHAVE_PIX, F.CHAVE_PIX)"},
    {"CODIGO_PARAMETRO_PAG_INSS", "COALESCE(TO_CHAR(P.CODIGO), M.CODIGO_PARAMETRO_PAG_INSS)"},
};

// The select list of the row's columns, a derived one under its own name.
QString colunasDaLinha(const QStringList& colunas)
{
    QStringList lista;
    for (const QString& c : colunas) {
        // The names come from the database's field list, so letter case is ignored when matching
        // them to the table above.
        const auto d = std::find_if(std::begin(kDerivadas), std::end(kDerivadas), [&](const Derivada& x) {
            return c.compare(QLatin1String(x.coluna), Qt::CaseInsensitive) == 0;
        });
        // A plain column such as VALOR becomes "M.VALOR"; CHAVE_PIX becomes "COALESCE(M.CHAVE_PIX,
        // F.CHAVE_PIX) CHAVE_PIX". The M. prefix is needed because joined tables have columns of
        // the same name.
        lista << (d == std::end(kDerivadas) ? QStringLiteral("M.") + c
                                            : QLatin1String(d->expressao) + u' ' + QLatin1String(d->coluna));
    }
    return lista.join(u", ");
}

// The table's own columns, read once.
const QStringList& colunasDaTabela()
{
    // The false condition returns no rows, only the column names. The list is kept for the life of
    // the process, so a column added to the table meanwhile appears only after a restart. If the
    // query throws, nothing is kept and the next call tries again.
    static const QStringList colunas = [] {
        db::Query q;
        q.SetSQLText(QStringLiteral("SELECT * FROM KEPRA_FIN.TITULO_PAGAR_MODALIDADE WHERE 1 = 0"));
        q.Open();
        return q.FieldNames();
    }();
    return colunas;
}

// Reads an amount as whole cents, taking null as zero so that sums and differences need no null
// checks of their own.
qint64 centavos(db::Query& q, const char* coluna)
{
    const db::Field& f = q.FieldByName(QString::fromLatin1(coluna));
    return f.IsNull() ? 0 : f.AsCents();
}
} // namespace

// The title's payments linked to no modality row: the history's payments
// filtered to direct payments without a row, a reversal subtracting its gross
// value. A reversal is stored with negative amounts; its magnitude is taken,
// so one written with positive amounts cancels its payment just the same.
qint64 TotalPagoSemModalidade(qint64 chave, const QDate& hoje)
{
    db::Query baixa;
    baixa.SetSQLText(SqlBaixaHistorico());
    // The filter goes in before the query is opened, narrowing the history's statement to payments
    // that name no modality row.
    SubstituiTextoSQL(baixa, QStringLiteral("/*FILTRO*/"),
                       QStringLiteral("AND P.ID_TITULO_PAGAR_MODALIDADE IS NULL"));
    baixa.ParamByName(QStringLiteral("sequencial")).SetAsInteger(chave);
    baixa.ParamByName(QStringLiteral("HOJE")).SetAsDate(hoje);
    baixa.Open();
    qint64 total = 0;
    for (baixa.First(); !baixa.Eof(); baixa.Next()) {
        const qint64 bruto = centavos(baixa, "VALOR_BRUTO");
        // Example: a payment of 10000 cents and its reversal stored as -10000 give 10000 - 10000 =
        // 0; a reversal stored as +10000 gives the same 0.
        total += baixa.FieldByName(QStringLiteral("ESTORNO")).AsInteger() != 0 ? -qAbs(bruto) : bruto;
    }
    return total;
}

// Gathers the title's amounts in cents with fresh queries at each call, so nothing here is cached
// between calls. It throws when the title does not exist, and callers therefore never receive a
// half-filled result.
ValoresTituloModalidade LeValoresTitulo(qint64 chave)
{
    db::Query q;
    // T.* is selected because ValoresDoRegistro works from this same record. TRUNC(SYSDATE) is the
    // database's date without its time, and is returned as HOJE so that the later steps use the
    // same source of "today" as the two package calls.
    q.SetSQLText(QStringLiteral(
        "SELECT /*PRG #4044*/ T.*, TRUNC(SYSDATE) HOJE, DECODE(T.TIPO_DESCONTO, 'P', '%', 'V', '$') DESC_TIPO_DESCONTO,\n"
        "       KEPRA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE)) VALOR_ABERTO_HOJE,\n"
        "       KEPRA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE)) VALOR_ATUALIZADO_HOJE\n"
        "  FROM KEPRA_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE"));
    q.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
    q.Open();
    if (q.IsEmpty())
        throw Error(tr("Título a pagar %1 não encontrado!").arg(chave));
    const QDate hoje = q.FieldByName(QStringLiteral("HOJE")).AsDate();
    ValoresTituloModalidade v;
    v.valor = centavos(q, "VALOR");
    v.aberto = centavos(q, "VALOR_ABERTO_HOJE");
    v.atualizado = centavos(q, "VALOR_ATUALIZADO_HOJE");
    v.liquido = ValorLiquidoTitulo(ValoresDoRegistro(q), hoje);
    // A title counts as settled as soon as it has a DATA_BAIXA, whatever its amounts say.
    v.liquidado = !q.FieldByName(QStringLiteral("DATA_BAIXA")).IsNull();
    v.fornecedor = q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value();
    v.pagoSemModalidade = TotalPagoSemModalidade(chave, hoje);
    return v;
}

// The rows come from a join, so edits are cached and written through the update object's own
// statements. The query holds that object's address and the handler below captures this, so an
// instance must stay where it was built.
LinhasModalidade::LinhasModalidade() : Q_Titulo_Modalidade(QStringLiteral("Data_Base"))
{
    Q_Titulo_Modalidade.SetCachedUpdates(true);
    Q_Titulo_Modalidade.SetUpdateObject(&Upd_Titulo_Modalidade);
    // Every insert takes the defaults, the record form's Novo as well.
    Q_Titulo_Modalidade.OnNewRecord = [this](db::Dataset&) { padroes(); };
}

// Opens the rows of one title, and must run before Novo or Contexto, which depend on the key kept
// here. Calling it again with another key reuses the statements and only reopens the query.
void LinhasModalidade::Abre(qint64 chave)
{
    // An empty InsertSQL marks the first call. The statements need the table's column list from
    // the database, which is why they are built here and not in the constructor.
    if (Upd_Titulo_Modalidade.InsertSQL.isEmpty()) {
        const QStringList& colunas = colunasDaTabela();
        // The two-argument arg() fills %1 and %2 in one pass, so a percent sign inside either
        // inserted text is not taken for a placeholder.
        Q_Titulo_Modalidade.SetSQLText(QString::fromLatin1(kLinhas).arg(colunasDaLinha(colunas), SqlTotaisModalidade()));
        QStringList marcas, atribuicoes;
        for (const QString& c : colunas) {
            marcas << u':' + c;
            // The primary key is inserted but never updated. For VALOR the loop gives ":VALOR" for
            // the INSERT and "VALOR = :VALOR" for the UPDATE.
            if (c != u"ID_TITULO_PAGAR_MODALIDADE")
                atribuicoes << c + QStringLiteral(" = :") + c;
        }
        Upd_Titulo_Modalidade.InsertSQL = {QStringLiteral("INSERT /*PRG #4044*/ INTO KEPRA_FIN.TITULO_PAGAR_MODALIDADE (%1) VALUES (%2)")
                                               .arg(colunas.join(u", "), marcas.join(u", "))};
        Upd_Titulo_Modalidade.ModifySQL = {QStringLiteral("UPDATE /*PRG #4044*/ KEPRA_FIN.TITULO_PAGAR_MODALIDADE SET %1 "
                                                          "WHERE ID_TITULO_PAGAR_MODALIDADE = :OLD_ID_TITULO_PAGAR_MODALIDADE")
                                               .arg(atribuicoes.join(u", "))};
        Upd_Titulo_Modalidade.DeleteSQL = {QStringLiteral("DELETE /*PRG #4044*/ FROM KEPRA_FIN.TITULO_PAGAR_MODALIDADE "
                                                          "WHERE ID_TITULO_PAGAR_MODALIDADE = :OLD_ID_TITULO_PAGAR_MODALIDADE")};
    }
    // Kept for padroes and Contexto, which read the title's amounts by this key and not from the
    // current row.
    titulo_ = chave;
    Q_Titulo_Modalidade.Close();
    Q_Titulo_Modalidade.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetAsInteger(chave);
    Q_Titulo_Modalidade.Open();
}

// The defaults arrive through OnNewRecord, so this needs no call to padroes; calling it as well
// would draw a second sequence number.
void LinhasModalidade::Novo() { Q_Titulo_Modalidade.Insert(); }

// Fills a new row. The title and totals are read before the first field is written, so a missing
// title throws with the row still untouched. The sequence number is drawn at insertion, and a
// cancelled row leaves a gap in the ids.
void LinhasModalidade::padroes()
{
    db::Query& q = Q_Titulo_Modalidade;
    db::Query seq;
    seq.SetSQLText(QStringLiteral("SELECT KEPRA_FIN.SQ_TITULO_PAGAR_MODALIDADE.NEXTVAL ID FROM DUAL"));
    seq.Open();
    const ValoresTituloModalidade titulo = LeValoresTitulo(titulo_);
    const TotaisModalidade t = LeTotaisModalidade(titulo_);
    const auto escreve = [&](const char* c, const QVariant& v) { q.FieldByName(QString::fromLatin1(c)).SetValue(v); };
    escreve("ID_TITULO_PAGAR_MODALIDADE", seq.Fields(0).AsLargeInt());
    escreve("SEQUENCIAL_TITULO_PAGAR", titulo_);
    escreve("MODALIDADE_PAGAMENTO", QStringLiteral("01"));
    escreve("DESCRICAO_MODALIDADE", tr("Crédito Conta Corrente"));
    escreve("VALOR_RECEITA_BRUTA_ACUMULADA", 0);
    escreve("PAGAMENTO_FGTS", 0);
    escreve("VALOR_OUTRAS_ENTIDADES", 0);
    escreve("CODIGO_INDICE", 1);
    // Proposes what the title's unsettled rows do not yet cover. With 100000 cents updated, rows
    // totalling 70000 and 20000 of them settled, it is 100000 - (70000 - 20000) = 50000. The
    // result is not clamped, so it is negative when the unsettled rows exceed the updated value.
    const qint64 resto = titulo.atualizado - (t.valorTotal() - t.baixado);
    escreve("VALOR", TextoCentavos(resto));
    // The supplier's account type: "2" savings, anything else current.
    db::Query conta;
    conta.SetSQLText(QStringLiteral("SELECT TIPO_CONTA FROM KEPRA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :FORNECEDOR"));
    conta.ParamByName(QStringLiteral("FORNECEDOR")).SetValue(titulo.fornecedor);
    conta.Open();
    // A title without a supplier matches no record and so gets the current account, "1".
    const bool poupanca = !conta.IsEmpty() && conta.Fields(0).AsString() == u"2";
    escreve("TIPO_CONTA", poupanca ? QStringLiteral("2") : QStringLiteral("1"));
}

// Collects what the row's rules need, read from the database at the time of the call. The title's
// figures come from titulo_, while the old value and the bank's layout depend on the current row.
ContextoModalidade LinhasModalidade::Contexto() const
{
    ContextoModalidade c;
    const ValoresTituloModalidade v = LeValoresTitulo(titulo_);
    c.valorTitulo = v.valor;
    c.valorAbertoTitulo = v.aberto;
    c.valorAtualizadoTitulo = v.atualizado;
    c.valorLiquidoTitulo = v.liquido;
    const TotaisModalidade t = LeTotaisModalidade(titulo_);
    c.totalMenosBaixada = t.valorTotal() - t.baixado;
    // The dataset's accessors are not const; the cast is only used to read the state and fields,
    // and the row is not changed.
    auto& q = const_cast<db::Query&>(Q_Titulo_Modalidade);
    // Only a row being edited can have a stored value. It is queried because the field may already
    // hold what the user typed; a row still only in the cache is not found and counts as 0.
    if (q.State() == db::DataSetState::Edit) {
        // The value the database holds for the row.
        db::Query antigo;
        antigo.SetSQLText(QStringLiteral("SELECT VALOR FROM KEPRA_FIN.TITULO_PAGAR_MODALIDADE "
                                         "WHERE ID_TITULO_PAGAR_MODALIDADE = :ID"));
        antigo.ParamByName(QStringLiteral("ID")).SetValue(q.FieldByName(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")).Value());
        antigo.Open();
        c.valorAntigo = antigo.IsEmpty() ? 0 : antigo.Fields(0).AsCents();
    }
    db::Query config;
    // MAX without grouping always returns one row and NVL turns null into 0, so the field can be
    // read without an emptiness check even if the table has no rows.
    config.SetSQLText(QStringLiteral("SELECT NVL(MAX(VALIDAR_CNPJ_CPF), 0) V FROM KEPRA.CONFIG_KEPRA"));
    config.Open();
    c.validarCnpjCpf = config.Fields(0).AsInteger() == 1;
    db::Query banco;
    // Looked up by the bank now in the row, since the LEIAUTE_PAGFOR joined into the rows' query
    // belongs to the bank the row had when it was opened. With no bank chosen nothing matches and
    // the layout is an empty string.
    banco.SetSQLText(QStringLiteral("SELECT LEIAUTE_PAGFOR FROM KEPRA_FIN.BANCO WHERE CODIGO_BANCO = :BANCO"));
    banco.ParamByName(QStringLiteral("BANCO"))
        .SetValue(q.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).Value());
    banco.Open();
    c.leiautePagfor = banco.IsEmpty() ? QString() : banco.Fields(0).AsString();
    return c;
}

} // namespace kf::payables
