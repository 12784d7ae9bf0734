/*
 * Answers small questions to the database, such as a field by its key, the current company, the
 * server's time or the next number of a sequence, and keeps the value lists of KEPRA.CLAUSULA_IN.
 * A lookup builds its SQL, binds the values as parameters, opens a query of its own and reads the
 * first row, so no state is kept between calls. Keys and list values of varying type pass through
 * `textoDoValor`, which gives them one text form for the server to convert. The remaining
 * functions work on a query the caller holds: they rewrite its SQL, open it or tell whether its
 * record was changed.
 */
#include "core/routines/database_routines.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/app/session.h"
#include "core/db/errors.h"
#include "core/util/sql_text.h"

#include <QRegularExpression>

namespace kf {

namespace {

// Takes a single name with no schema: a dot, a space or an empty text fails.
bool isIdentifier(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*$"));
    return plain.match(name).hasMatch();
}

// Allows one schema prefix at most: OWNER.NAME passes, A.B.C does not.
bool isQualifiedIdentifier(const QString& name)
{
    static const QRegularExpression qualified(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*)?$"));
    return qualified.match(name).hasMatch();
}

// The condition is put in parentheses so that an OR inside it cannot undo the key filter: "A = 1
// OR B = 2" becomes key = :1 AND (A = 1 OR B = 2). Both callers bind the key as parameter "1".
QString lookupSql(const QString& tabela, const QString& campo, const QString& chave, const QString& condicao)
{
    QString sql = QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM ") + tabela + QStringLiteral(" WHERE ")
        + chave + QStringLiteral(" = :1");
    if (!condicao.isEmpty())
        sql += QStringLiteral("\nAND (") + condicao + QLatin1Char(')');
    return sql;
}

// Goes by the variant's type, not its content: the string "12" is not a number, nor is a bool. A
// null of a numeric type still passes, so callers test for null themselves.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return false;
    }
}

} // namespace

// Null and invalid values give a null string. Floating-point values must be caught before the
// `isNumber` branch, which would send them through QVariant's own conversion instead of the
// database layer's.
QString textoDoValor(const QVariant& valor)
{
    if (valor.isNull() || !valor.isValid())
        return {};
    if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float)
        return QString::fromLatin1(db::doubleToWire(valor.toDouble()));
    if (isNumber(valor))
        return valor.toString();
    // ISO text, which the server reads alike under every DateStyle of the
    // host's session.
    if (valor.typeId() == QMetaType::QDate)
        return valor.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    // A time of exactly midnight is left out, so the value reads as a plain date; half past two in
    // the afternoon adds " 14:30:00". Fractions of a second are dropped.
    if (valor.typeId() == QMetaType::QDateTime) {
        QDateTime dt = db::toNaive(valor.toDateTime());
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return valor.toString();
}

// Gives the first column of the first row, or an invalid QVariant when no row matches. The SQL has
// no ORDER BY, so the key and condition should single out one row. The column is read by position,
// so `campo` need not match a name in the result.
QVariant BuscaValor(const QString& tabela, const QString& campo, const QString& chave, const QVariant& valor,
                    const QString& condicao)
{
    db::Query q;
    q.SetSQLText(lookupSql(tabela, campo, chave, condicao));
    q.ParamByName(QStringLiteral("1")).SetAsString(textoDoValor(valor));
    q.Open();
    return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
}

// Like `BuscaValor`, but for several columns, given in `campos` as a SELECT list. Returns nullptr
// when no row matches, which the caller must test before use.
std::unique_ptr<db::Params> BuscaRegistro(const QString& tabelas, const QString& campos, const QString& chave,
                                          const QVariant& valor, const QString& condicao)
{
    db::Query q;
    q.SetSQLText(lookupSql(tabelas, campos, chave, condicao));
    // As text, as BuscaValor binds it: the server converts it to the key's
    // type, as Oracle compares a number with a varchar key.
    q.ParamByName(QStringLiteral("1")).SetAsString(textoDoValor(valor));
    q.Open();
    if (q.IsEmpty())
        return nullptr;
    // The fields are copied because the query ends with this function, while the list goes to the
    // caller. Each value is held as text, with the field's type set beside it.
    auto list = std::make_unique<db::Params>();
    for (int i = 0; i < q.FieldCount(); ++i) {
        db::Param& p = list->append(q.Fields(i).FieldName());
        p.SetAsString(q.Fields(i).AsString());
        p.SetDataType(q.Fields(i).DataType());
    }
    return list;
}

// A bad name raises Error before any query is made; an empty table gives an invalid QVariant.
QVariant ConfigKepra(const QString& coluna)
{
    // The column is found by that name in the result, so only a plain name will do.
    if (!isIdentifier(coluna))
        throw Error(QStringLiteral("Nome de coluna inválido: %1").arg(coluna));
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM KEPRA.CONFIG_KEPRA"));
    q.Open();
    return q.IsEmpty() ? QVariant() : q.FieldByName(coluna).Value();
}

// No test for an empty result is needed, as dual gives one row.
int EmpresaAtual()
{
    db::Query q;
    q.SetSQLText(QStringLiteral("select KEPRA.PKG_KEPRA.Get_Empresa EMPRESA from dual"));
    q.Open();
    return q.FieldByName(QStringLiteral("EMPRESA")).AsInteger();
}

// Zero or a negative code means all companies and is answered without a query; a code not on file
// gives an empty name. Accented letters keep their case, so "ação" comes out as "AçãO".
QString NomeEmpresa(double codigoEmpresa)
{
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    db::Query q;
    q.SetSQLText(QStringLiteral("select RAZAO_SOCIAL NOME from KEPRA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    q.ParamByName(QStringLiteral("empresa")).SetAsFloat(codigoEmpresa);
    q.Open();
    QString nome = q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("NOME")).AsString();
    // Only the letters a to z are capitalised, as the platform's UpperCase does.
    for (QChar& c : nome)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return nome;
}

// A missing row, a null column, bytes that are no readable image and a failed query all end in
// nullopt, so the caller has one case to handle.
std::optional<QImage> LogotipoEmpresa()
{
    try {
        db::Query q;
        q.SetSQLText(QStringLiteral("SELECT LOGOTIPO FROM KEPRA_FIS.EMPRESA") +
                     QStringLiteral(" WHERE CODIGO_EMPRESA = KEPRA.PKG_KEPRA.GET_EMPRESA"));
        q.Open();
        if (q.IsEmpty() || q.FieldByName(QStringLiteral("LOGOTIPO")).IsNull())
            return std::nullopt;
        QImage image;
        // No format is named, so Qt recognises it from the data itself.
        if (!image.loadFromData(q.FieldByName(QStringLiteral("LOGOTIPO")).AsBytes()))
            return std::nullopt;
        return image;
    } catch (const std::exception&) {
        // No logo is the answer to any failure on the way.
        return std::nullopt;
    }
}

// Sends every code to the server, without the special case for zero that `NomeEmpresa` has; no row
// gives an empty string.
QString RamoAtividadeEmpresa(double codigoEmpresa)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT RAMO_ATIVIDADE FROM KEPRA_FIS.EMPRESA ") +
                 QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA "));
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(codigoEmpresa);
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("RAMO_ATIVIDADE")).AsString();
}

// USER is a reserved word in Oracle, so as a column alias it has to be quoted.
QString UsuarioBanco()
{
    db::Query q;
    q.SetSQLText(QStringLiteral("select user \"USER\" from dual"));
    q.Open();
    return q.FieldByName(QStringLiteral("USER")).AsString();
}

int CodigoUsuarioBanco()
{
    db::Query q;
    q.SetSQLText(QStringLiteral("select uid \"CODIGO_USER\" from dual"));
    q.Open();
    return q.FieldByName(QStringLiteral("CODIGO_USER")).AsInteger();
}

// Takes the server's clock, not the workstation's, so all users get times from one source. SYSDATE
// counts whole seconds.
QDateTime DataHoraServidor()
{
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    q.Open();
    return q.FieldByName(QStringLiteral("Data")).AsDateTime();
}

// Each successful call uses up a number: Oracle does not give it back when the transaction is
// rolled back, so gaps are to be expected.
qint64 ProximoSequencial(const QString& sequencia)
{
    const QString nome = sequencia.trimmed();
    try {
        // A sequence name cannot be bound as a parameter and has to be joined into the SQL, so its
        // form is checked first.
        if (!isQualifiedIdentifier(nome))
            throw Error(nome);
        db::Query q;
        q.SetSQLText(QStringLiteral("SELECT ") + nome + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL"));
        q.Open();
        return q.FieldByName(QStringLiteral("SEQUENCIAL")).AsLargeInt();
    } catch (const std::exception&) {
        // Replaces whatever the query raised, so the message names the sequence but not the
        // underlying cause.
        throw Error(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
    }
}

// Removes all the values stored under the key. Run it before filling a key again, or the old
// values stay in the list beside the new ones.
void LimpaClausulaIn(int chave)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("DELETE KEPRA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.ParamByName(QStringLiteral("Chave")).SetAsInteger(chave);
    q.ExecSQL();
}

// Stores one value per call, so a list of three takes three calls with the same key. The value's
// type picks the column: the integer 42 goes to NUMERO, the string "42" to CARACTER. Nulls and
// other types, bool among them, raise Error before anything is written.
void InsereClausulaIn(int chave, const QVariant& valor)
{
    QString coluna;
    if (isNumber(valor) && !valor.isNull())
        coluna = QStringLiteral("NUMERO ) ");
    else if ((valor.typeId() == QMetaType::QDate || valor.typeId() == QMetaType::QDateTime) && !valor.isNull())
        coluna = QStringLiteral("DATA )");
    else if ((valor.typeId() == QMetaType::QString || valor.typeId() == QMetaType::QByteArray) && !valor.isNull())
        coluna = QStringLiteral("CARACTER ) ");
    else
        throw Error(QStringLiteral("Tipo de dado inválido!"));
    db::Query q;
    // The chosen column name brings the bracket that closes the list opened here.
    q.SetSQLText(QStringLiteral("INSERT INTO KEPRA.CLAUSULA_IN ( CHAVE , \n") + coluna +
                 QStringLiteral("\nVALUES ( :CHAVE , :DADOS )"));
    q.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
    // Bound as text whichever column was chosen; numbers and dates are left for the server to
    // convert.
    q.ParamByName(QStringLiteral("DADOS")).SetAsString(textoDoValor(valor));
    q.ExecSQL();
}

void AlternaTrechosSQL(db::Query& query, const QStringList& nomes, bool ligar)
{
    query.SetSQLText(AlternaTrechosTexto(query.SQLText(), nomes, ligar));
}

void SubstituiTextoSQL(db::Query& query, const QString& antigo, const QString& novo)
{
    query.SQL() = SubstituiTextoLinhas(query.SQL(), antigo, novo);
}

// Whatever `variavel` held is destroyed, so pointers from an earlier call are no longer valid. The
// returned pointer belongs to `variavel` and must not be deleted. If opening fails, `variavel` is
// left with the new, unopened query.
db::Query* AbreConsulta(std::unique_ptr<db::Query>& variavel, const QString& sql)
{
    variavel = std::make_unique<db::Query>(QStringLiteral("data_base"));
    variavel->SQL().clear();
    variavel->SetSQLText(sql);
    variavel->Open();
    return variavel.get();
}

// Tells whether the current record holds changes, judging each field by the dataset's state. A
// null or closed query has none.
bool RegistroAlterado(db::Query* query)
{
    if (!query || !query->Active())
        return false;
    const db::DataSetState state = query->State();
    // A record being inserted into an empty table must still be examined, hence the exception for
    // Insert.
    if (query->IsEmpty() && state != db::DataSetState::Insert)
        return false;
    for (int i = 0; i < query->FieldCount(); ++i) {
        db::Field& f = query->Fields(i);
        // Large fields go by their modified flag in every state, which avoids comparing whole
        // contents.
        if (f.DataType() == db::FieldType::Blob || f.DataType() == db::FieldType::Memo) {
            if (f.Modified())
                return true;
        } else if (state == db::DataSetState::Edit) {
            // Compared as text, so going from null to an empty string is no change, and neither is
            // typing a value and then restoring it.
            if (f.Value().toString() != f.OldValue().toString())
                return true;
        } else if (state == db::DataSetState::Insert) {
            // A new record has no old values to compare with, so any filled field counts, even one
            // filled by a default.
            if (!f.IsNull())
                return true;
        }
    }
    return false;
}

// An unknown id gives 0, the same answer as a stored 0.
int EntidadeAtiva(double idEntidade)
{
    db::Query q;
    q.SetSQLText(QStringLiteral(" select ativa \n   from kepra_ven.entidade \n  where id_entidade = :id_entidade "));
    q.ParamByName(QStringLiteral("id_entidade")).SetAsFloat(idEntidade);
    q.Open();
    return q.IsEmpty() ? 0 : q.FieldByName(QStringLiteral("ativa")).AsInteger();
}

// The decision is made by the package function in the database; its integer is passed on
// unchanged.
int LiberacaoVencimentoPagar(double codigoEmpresa, double codigoFornecedor, const QString& numeroTitulo,
                             const QString& usuarioLiberado, const QDateTime& dataVencimento)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("select kepra_fin.pkg_titulo_pagar.LiberacaoVencimentoPagar(:codigo_empresa, "
                                ":codigo_fornecedor, :numero_titulo, :usuario_liberado, :data_vencimento )liberacao "
                                "from kepra.dual"));
    q.ParamByName(QStringLiteral("codigo_empresa")).SetAsFloat(codigoEmpresa);
    q.ParamByName(QStringLiteral("codigo_fornecedor")).SetAsFloat(codigoFornecedor);
    q.ParamByName(QStringLiteral("numero_titulo")).SetAsString(numeroTitulo);
    q.ParamByName(QStringLiteral("usuario_liberado")).SetAsString(usuarioLiberado);
    q.ParamByName(QStringLiteral("data_vencimento")).SetAsDateTime(dataVencimento);
    q.Open();
    return q.FieldByName(QStringLiteral("liberacao")).AsInteger();
}

// The formatting is done by the package function. It is selected from config_kepra, so it is the
// rows of that table that give a result: with none, the text is empty.
QString FormataNumeroTituloReceber(double codigoEmpresa, const QString& numeroTitulo, double parcela,
                                   const QString& separador, const QString& formato)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("select kepra_fin.pkg_titulo_receber.formatanumerotituloreceber(:p_codigo_empresa, "
                                ":p_numero_titulo, :p_parcela, :p_separador, :p_formato) retorno "
                                "from kepra.config_kepra"));
    q.ParamByName(QStringLiteral("p_codigo_empresa")).SetAsFloat(codigoEmpresa);
    q.ParamByName(QStringLiteral("p_numero_titulo")).SetAsString(numeroTitulo);
    q.ParamByName(QStringLiteral("p_parcela")).SetAsFloat(parcela);
    q.ParamByName(QStringLiteral("p_separador")).SetAsString(separador);
    q.ParamByName(QStringLiteral("p_formato")).SetAsString(formato);
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("retorno")).AsString();
}

bool BoletoHomologado(const QString& conta, bool avisar, double especieCobranca, double sequencialConta)
{
    db::Query q;
    q.SetSQLText(QStringLiteral(
        "select hb.versao_patch, nvl(hb.homologado,0)homologado, hb.chave_boleto from kepra_fin.homologacao_boleto hb "
        "where hb.id_especie_cobranca = :id_especie_cobranca and hb.sequencial_conta_corrente = "
        ":sequencial_conta_corrente"));
    q.ParamByName(QStringLiteral("id_especie_cobranca")).SetAsFloat(especieCobranca);
    q.ParamByName(QStringLiteral("sequencial_conta_corrente")).SetAsFloat(sequencialConta);
    q.Open();
    if (!q.IsEmpty())
        return true;
    // `conta` serves only this message; the lookup itself goes by the two numeric codes.
    if (avisar) {
        // The code is cut to a whole number and padded to five digits, so 7 shows as 00007.
        QString texto = QStringLiteral("ATENÇÃO: Não está homologada a impressão de boleto para a conta ") + conta +
            QStringLiteral(", espécie de cobrança ") +
            QStringLiteral("%1").arg(qint64(especieCobranca), 5, 10, QLatin1Char('0')) +
            QStringLiteral(" #VERSAO_SISTEMA") +
            QStringLiteral(" e não será possível a emissão do boleto, por favor, contacte o administrador do sistema!");
        texto.replace(QStringLiteral("#VERSAO_SISTEMA"), QString());
        MessageBox(texto, QStringLiteral(".:: Advertência ::."), MsgType::Warning, mbOK);
    }
    return false;
}

// Ignores both arguments, which are left unnamed so that the signature stays without
// unused-parameter warnings.
bool RetornaUm(const QString& /*acao*/, const QString& /*formulario*/) { return true; }

} // namespace kf
