// The record rules of a receivable title (see the header for the decisions).
#include "receivables/titulo_receber_regras.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/unit_of_work.h"
#include "core/routines/database_routines.h"
#include "core/util/conversion_error.h"
#include "receivables/titulo_receber_detalhe.h"
#include "receivables/titulo_receber_lista.h"

#include <QComboBox>
#include <QRegularExpression>

namespace kf::receivables {

namespace {

// The stored columns, each from the dataset field of the same name; the key
// comes from CHAVE, MANUAL (insert only) from ORIGEM.
constexpr const char* kColunas[] = {
    "SEQUENCIAL_COBRANCA", "SEQUENCIAL_NOTA_SAIDA", "SEQUENCIAL_TRANSPORTADORA", "CODIGO_EMPENHO", "CODIGO_CLIENTE",
    "SEQUENCIAL_ESPECIE_TITULO", "CODIGO_TIPO_BAIXA", "CODIGO_REPRESENTANTE", "CODIGO_EMPRESA",
    "SEQUENCIAL_TITULO_ANTERIOR", "SEQUENCIAL_BORDERO", "DATA_EMISSAO", "DATA_VENCIMENTO_ORIGINAL", "DATA_VENCIMENTO",
    "VALOR", "NUMERO_TITULO", "MULTA", "MORA_DIARIA", "DESCONTO", "DATA_DESCONTO", "DATA_BAIXA", "VALOR_RECEBIDO",
    "ORIGEM", "JUSTIFICATIVA", "USUARIO_BAIXA", "COMISSAO", "TERMO_RESPONSABILIDADE", "USUARIO_REABERTURA",
    "DATA_REABERTURA", "DATA_COMISSAO", "ABATIMENTO", "DESPESAS", "NUMERO_COBRANCA", "NUMERO_RECNO_DATAFLEX",
    "CODIGO_REPRESENTANTE_BAIXA", "SEQUENCIAL_AD", "CODIGO_INDICE", "CODIGO_BANCO", "DATA_LUCRO_PERDA",
    "CODIGO_INDICE_LUCRO_PERDA", "VALOR_LUCRO_PERDA", "ID_CONTRATO", "ID_ESPECIE_COBRANCA", "CODIGO_EMPRESA_LOCAL",
    "OBSERVACAO", "CODIGO_CLIENTE_EMITENTE", "CODIGO_OBJETO_CUSTO", "SEQUENCIAL_CONTA_CORRENTE",
    "SEQ_CONTA_CORRESPONDENTE", "BANCO_CORRESPONDENTE", "DATA_FECHAMENTO_CAMBIO", "VALOR_FECHAMENTO_CAMBIO",
    "SEQUENCIAL_ROMANEIO", "CODIGO_CEDENTE",
};
// Columns stored without a time of day. DATA_BAIXA, DATA_REABERTURA, DATA_COMISSAO and
// DATA_FECHAMENTO_CAMBIO are not listed, so they go to the statement just as the field holds them.
constexpr const char* kDatas[] = {"DATA_EMISSAO", "DATA_VENCIMENTO_ORIGINAL", "DATA_VENCIMENTO", "DATA_DESCONTO",
                                  "DATA_LUCRO_PERDA"};
// A null in one of these fields is stored as 0, on insert and on update alike. A column missing
// here and in kDatas is bound as it is, so its null stays null.
constexpr const char* kZeroQuandoNulo[] = {"VALOR", "MULTA", "MORA_DIARIA", "DESCONTO", "VALOR_RECEBIDO", "COMISSAO",
                                           "TERMO_RESPONSABILIDADE", "DESPESAS", "NUMERO_COBRANCA",
                                           "VALOR_LUCRO_PERDA", "VALOR_FECHAMENTO_CAMBIO"};
// Not changed by the modify statement.
constexpr const char* kSoNaInclusao[] = {"DATA_BAIXA", "ABATIMENTO", "ID_CONTRATO", "SEQUENCIAL_ROMANEIO"};

// Compares the text with qstrcmp, since equal names from two tables need not share an address. The
// array length is deduced from the reference, so the lists need no end marker and can grow freely.
template <size_t N> bool em(const char* const (&lista)[N], const char* nome)
{
    for (const char* c : lista)
        if (qstrcmp(c, nome) == 0)
            return true;
    return false;
}

// The value expression of a column in the statements.
QString valor(const char* coluna, bool inclusao)
{
    const QString p = QStringLiteral(":") + QString::fromLatin1(coluna);
    // Exactly one wrapping is chosen, the date test first. On an insert DATA_EMISSAO gives
    // TRUNC(:DATA_EMISSAO), VALOR gives NVL(:VALOR, 0) and ORIGEM gives plain :ORIGEM.
    if (em(kDatas, coluna))
        return QStringLiteral("TRUNC(") + p + QLatin1Char(')');
    // ABATIMENTO is defaulted to 0 only when inserting; kSoNaInclusao keeps it out of the update
    // altogether.
    if (em(kZeroQuandoNulo, coluna) || (inclusao && qstrcmp(coluna, "ABATIMENTO") == 0))
        return QStringLiteral("NVL(") + p + QStringLiteral(", 0)");
    return p;
}

// Builds the insert from kColunas, filling the column list and the value list in step: position n
// of one must belong to position n of the other, so an added column needs an entry in both.
QStringList sqlInclusao()
{
    QStringList colunas{QStringLiteral("SEQUENCIAL_TITULO_RECEBER")}, valores{QStringLiteral(":CHAVE")};
    for (const char* c : kColunas) {
        colunas << QString::fromLatin1(c);
        valores << valor(c, true);
    }
    // MANUAL is what the before-post rule derived from ORIGEM (a second use of
    // :ORIGEM would leave its type to the server twice).
    colunas << QStringLiteral("MANUAL");
    valores << QStringLiteral(":MANUAL");
    return {QStringLiteral("INSERT /*PRG #4049*/ INTO KEPRA_FIN.TITULO_RECEBER (") + colunas.join(QStringLiteral(", ")) +
                QStringLiteral(")"),
            QStringLiteral("VALUES (") + valores.join(QStringLiteral(", ")) + QStringLiteral(")")};
}

// Writes each updatable column again, changed or not. The key and MANUAL are not in kColunas, so
// an update leaves both as the insert stored them.
QStringList sqlAlteracao()
{
    QStringList sets;
    for (const char* c : kColunas)
        if (!em(kSoNaInclusao, c))
            sets << QString::fromLatin1(c) + QStringLiteral(" = ") + valor(c, false);
    return {QStringLiteral("UPDATE /*PRG #4049*/ KEPRA_FIN.TITULO_RECEBER SET ") + sets.join(QStringLiteral(", ")),
            QStringLiteral("WHERE SEQUENCIAL_TITULO_RECEBER = :OLD_CHAVE")};
}

QString texto(db::Dataset& ds, const char* campo) { return ds.FieldByName(QString::fromLatin1(campo)).AsString(); }
// Returns a reference, so the rules below can both read and set the field through it.
db::Field& campo(db::Dataset& ds, const char* nome) { return ds.FieldByName(QString::fromLatin1(nome)); }

bool inserindo(const db::Dataset& ds) { return ds.State() == db::DataSetState::Insert; }

// Cents as text with a decimal comma and no thousands separator: 123405 gives 1234,05. The sign is
// written apart because integer division would lose it for small amounts: -50 divided by 100 is 0,
// yet the result must read -0,50.
QString formata(qint64 centavos)
{
    return QStringLiteral("%1%2,%3")
        .arg(centavos < 0 ? QStringLiteral("-") : QString())
        .arg(qAbs(centavos) / 100)
        .arg(qAbs(centavos) % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

// Turns decimal text into cents, rounding an exact half to the even cent. It works on the digits
// and never passes through a double, so a tie is recognised exactly: 2,345 gives 234, 2,355 gives
// 236 and 2,3451 gives 235.
qint64 centavosMeioParaPar(const QString& decimal)
{
    QString t = decimal.trimmed();
    // Comma and point both serve as the decimal mark, so the text must come without thousands
    // separators.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // The sign is taken off first and put back at the end. The rounding then works on the
    // magnitude, so -2,345 gives -234, and -0,50 keeps its sign although its whole part is 0.
    const bool negativo = t.startsWith(QLatin1Char('-'));
    if (negativo || t.startsWith(QLatin1Char('+')))
        t = t.mid(1);
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    const QString inteira = ponto < 0 ? t : t.left(ponto);
    const QString fracao = ponto < 0 ? QString() : t.mid(ponto + 1);
    bool ok = true;
    // An empty whole part counts as 0, so ",5" gives 50 cents and an empty text gives 0. A whole
    // part that is not a number raises ConversionError with the text as it was received.
    qint64 c = (inteira.isEmpty() ? 0 : inteira.toLongLong(&ok)) * 100;
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(decimal));
    // The padding gives two digits whatever the length of the fraction: "5" becomes 50, an empty
    // one 00, and "345" is cut to 34.
    const QString dois = (fracao + QStringLiteral("00")).left(2);
    c += dois.toLongLong();
    const QString resto = fracao.mid(2);
    if (!resto.isEmpty()) {
        const QChar primeiro = resto[0];
        // Separates a true tie from a value above the half: with the first dropped digit 5, "5000"
        // is a tie and "5001" is not.
        const bool depoisDoMeio = resto.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]")));
        // Rounds up above the half, and on a tie only when the cents are odd, which makes them
        // even. For 2,355 the cents are 235 and become 236; for 2,345 they are 234 and stay.
        if (primeiro > QLatin1Char('5') || (primeiro == QLatin1Char('5') && (depoisDoMeio || c % 2 == 1)))
            ++c;
    }
    return negativo ? -c : c;
}

// Connects the rules to the list's main query, which must already exist. The handlers capture this
// object and the query keeps a pointer to its update object, so the rules have to live as long as
// the query may post or apply updates.
RegrasTituloReceber::RegrasTituloReceber(TF_Titulo_Receber_Novo& lista) : lista_(lista)
{
    Upd_Titulo_Receber.InsertSQL = sqlInclusao();
    Upd_Titulo_Receber.ModifySQL = sqlAlteracao();
    Upd_Titulo_Receber.DeleteSQL = {
        QStringLiteral("DELETE /*PRG #4049*/ FROM KEPRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :OLD_CHAVE")};
    db::Query* q = lista_.Q_Titulo_Receber;
    q->SetUpdateObject(&Upd_Titulo_Receber);
    q->OnNewRecord = [this](db::Dataset& ds) { depoisDeInserir(ds); };
    q->BeforePost = [this](db::Dataset& ds) { antesDeGravar(ds); };
    q->AfterPost = [this](db::Dataset& ds) { depoisDeGravar(ds); };
    // Finds the accounting account whose CONTA is the title's empenho, in the title's company or
    // in a company that has it as a branch. The cost object's code and description are filled only
    // when the account has exactly one; with two or more, or none, both are null and only
    // POSSUI_OBJETO_CUSTO tells the cases apart. The ordering makes the lowest account code the
    // current row when several match.
    Q_ContaContabil.SetSQLText(QStringLiteral(
        "SELECT /*PRG #4050*/ E.CODIGO_EMPENHO, CC.POSSUI_CENTRO_CUSTO,\n"
        "       (SELECT COUNT(*) FROM KEPRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X\n"
        "         WHERE X.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) POSSUI_OBJETO_CUSTO,\n"
        "       CASE WHEN (SELECT COUNT(*) FROM KEPRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X\n"
        "                   WHERE X.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) = 1\n"
        "            THEN (SELECT MAX(X.CODIGO_OBJETO_CUSTO) FROM KEPRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X\n"
        "                   WHERE X.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) END CODIGO_OBJETO_CUSTO,\n"
        "       CC.CODIGO_CONTA_CONTABIL, CC.CONTA, OC.DESCRICAO\n"
        "  FROM KEPRA_GER.EMPENHO E\n"
        " INNER JOIN KEPRA_FIS.CONTA_CONTABIL CC ON CC.CONTA = E.CODIGO_EMPENHO\n"
        "  LEFT JOIN KEPRA_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO =\n"
        "       (SELECT MAX(X.CODIGO_OBJETO_CUSTO) FROM KEPRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X\n"
        "         WHERE X.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL\n"
        "        HAVING COUNT(*) = 1)\n"
        " WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO\n"
        "   AND (CC.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "        OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KEPRA_FIS.FILIAL F\n"
        "                                  WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))\n"
        " ORDER BY CC.CODIGO_CONTA_CONTABIL"));
}

// ---------------------------------------------------------------- defaults

void RegrasTituloReceber::depoisDeInserir(db::Dataset& ds)
{
    // The key is set as soon as the record starts, so that checks made by the post, such as
    // verificaAdiantamento, can already look the title up by CHAVE.
    campo(ds, "CHAVE").SetValue(ProximoSequencial(QStringLiteral("KEPRA_FIN.SQ_TITULO_RECEBER")));
    // With nothing chosen in the combo box, or an item whose data is 0, the conversion gives 0 and
    // the user's current company is taken.
    const qint64 escolhida = lista_.DBLookupComboBox1->currentData().toLongLong();
    const qint64 empresa = escolhida != 0 ? escolhida : EmpresaAtual();
    campo(ds, "CODIGO_EMPRESA").SetValue(empresa);
    campo(ds, "CODIGO_EMPRESA_LOCAL").SetValue(empresa);
    // Called after both company fields are set, so the window finds the new record's company in
    // place. Detalhe is tested here and in the other rules because the list may have none.
    if (lista_.Detalhe)
        lista_.Detalhe->DBEdit11Exit();
    // ORIGEM "D" and MANUAL 1 belong together: marcaManual derives the same pair again before an
    // insert.
    campo(ds, "ORIGEM").SetValue(QStringLiteral("D"));
    campo(ds, "MANUAL").SetValue(1);
    campo(ds, "SITUACAO_APROVACAO").SetValue(QStringLiteral("P"));
    campo(ds, "DESCRICAO_SITUACAO_APROVACAO").SetValue(QStringLiteral("Pendente"));
    campo(ds, "CODIGO_INDICE")
        .SetValue(BuscaValor(QStringLiteral("KEPRA_FIS.EMPRESA"), QStringLiteral("CODIGO_INDICE"),
                             QStringLiteral("CODIGO_EMPRESA"), empresa));
    campo(ds, "DATA_EMISSAO").SetValue(Hoje());
    // The species with the highest code is the default. MAX returns one row even from an empty
    // table, so reading the field is valid and the default is then null. Only the code is set
    // here; buscaEspecie finds the stored sequence number at the post.
    db::Query maior;
    maior.SetSQLText(QStringLiteral("SELECT MAX(CODIGO_ESPECIE) CODIGO_ESPECIE FROM KEPRA_FIN.ESPECIE_TITULO"));
    maior.Open();
    const QVariant especie = maior.FieldByName(QStringLiteral("CODIGO_ESPECIE")).Value();
    campo(ds, "CODIGO_ESPECIE").SetValue(especie);
    campo(ds, "DESCRICAO_ESPECIE_TITULO")
        .SetValue(BuscaValor(QStringLiteral("KEPRA_FIN.ESPECIE_TITULO"), QStringLiteral("DESCRICAO"),
                             QStringLiteral("CODIGO_ESPECIE"), especie));
    campo(ds, "VALOR_FECHAMENTO_CAMBIO").SetValue(0);
    // Two lookups: the configuration names the index of the national currency, and that index
    // gives its symbol. When either is missing the field is left untouched.
    const QVariant cifra = BuscaValor(QStringLiteral("KEPRA_FIN.INDICE"), QStringLiteral("CIFRA"),
                                      QStringLiteral("CODIGO_INDICE"), ConfigKepra(QStringLiteral("MOEDA_NACIONAL")));
    if (!cifra.isNull())
        campo(ds, "CIFRA_MOEDA_NACIONAL").SetValue(cifra);
    campo(ds, "NUMERO_TITULO_BANCO").SetValue(QStringLiteral("."));
}

// ---------------------------------------------------------------- checks

bool RegrasTituloReceber::somenteSelecao(db::Dataset& ds) const
{
    // Either sign is enough: the flag the list raises before a selection post, or a `check` value
    // that differs from the one last read. The dataset may lack the field, hence FindField and the
    // null test.
    db::Field* f = ds.FindField(QStringLiteral("check"));
    return lista_.vSelecao || (f && !f->IsNull() && f->Value() != f->OldValue());
}

// Runs the record rules in order before a post is accepted. A failing rule shows its message and
// calls SilentAbort, which must stop the post, because the rules after it assume the earlier ones
// passed. Derived fields are filled along the way, so some steps depend on those before them.
void RegrasTituloReceber::antesDeGravar(db::Dataset& ds)
{
    if (somenteSelecao(ds))
        return;
    marcaManual(ds);
    buscaEspecie(ds);
    // Must precede the cost object rules: objetoCustoObrigatorio reads the window's Q_Parametro,
    // which has to be the one of this title's company.
    if (lista_.Detalhe)
        lista_.Detalhe->ReabreParametro();
    recusaFaturamento(ds);
    descricaoDoTitulo(ds);
    exigeGrupoDeReceita(ds);
    // With the unified chart of accounts the account decides whether a cost object is allowed and
    // required; without it only the company's parameter does.
    if (planoContasUnificado())
        verificaContaContabil(ds);
    else
        exigeObjetoCusto(ds);
    tipoDeCobranca(ds);
    ContaCorrente.ValidaContaCorrente(ds);
    if (lista_.Detalhe)
        lista_.Detalhe->MostraPainelCorrespondente();
    verificaAdiantamento(ds);
    verificaPartes(ds);
    verificaDataEmissao(ds);
    aprovacaoDaCriacao(ds);
}

// ORIGEM may have been changed since depoisDeInserir set it, so the flag is derived again: "D"
// gives 1, anything else 0. On an edit nothing is touched, in line with MANUAL being absent from
// the update statement.
void RegrasTituloReceber::marcaManual(db::Dataset& ds)
{
    if (inserindo(ds))
        campo(ds, "MANUAL").SetValue(texto(ds, "ORIGEM") == QLatin1String("D") ? 1 : 0);
}

// The record carries the species by its code, while the table stores its sequence number. Looking
// it up again at each full post keeps the two in agreement after the code is changed.
void RegrasTituloReceber::buscaEspecie(db::Dataset& ds)
{
    campo(ds, "SEQUENCIAL_ESPECIE_TITULO")
        .SetValue(BuscaValor(QStringLiteral("KEPRA_FIN.ESPECIE_TITULO"), QStringLiteral("sequencial_especie_titulo"),
                             QStringLiteral("Codigo_especie"), texto(ds, "CODIGO_ESPECIE")));
}

// Only a new title is refused; an existing one of origin "F" can still be edited.
void RegrasTituloReceber::recusaFaturamento(db::Dataset& ds)
{
    if (inserindo(ds) && texto(ds, "ORIGEM") == QLatin1String("F")) {
        MessageDlg(QStringLiteral("Não é possível incluir títulos com a Origem Faturamento!"), MsgType::Information, mbOK);
        SilentAbort();
    }
}

// The client's name has priority and the empenho's description stands in when there is no client.
// DESCRICAO_TITULO is not in kColunas, so it serves the dataset and is not written to the table.
void RegrasTituloReceber::descricaoDoTitulo(db::Dataset& ds)
{
    const QVariant descricao =
        campo(ds, "CODIGO_CLIENTE").IsNull()
            ? BuscaValor(QStringLiteral("KEPRA_GER.EMPENHO"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_EMPENHO"),
                         texto(ds, "CODIGO_EMPENHO"))
            : BuscaValor(QStringLiteral("KEPRA_FIN.CLIENTE"), QStringLiteral("RAZAO_SOCIAL"),
                         QStringLiteral("CODIGO_CLIENTE"), texto(ds, "CODIGO_CLIENTE"));
    campo(ds, "DESCRICAO_TITULO").SetValue(descricao);
}

// The count is 0 both when the empenho does not exist and when its group has a type other than R
// or I, so both cases end in the same refusal. The message speaks of account or empenho according
// to the chart of accounts in use.
void RegrasTituloReceber::exigeGrupoDeReceita(db::Dataset& ds)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT COUNT(*) N FROM KEPRA_GER.EMPENHO E\n"
                                " INNER JOIN KEPRA_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO\n"
                                " WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO AND G.TIPO IN ('R', 'I')"));
    q.ParamByName(QStringLiteral("CODIGO_EMPENHO")).SetAsFloat(campo(ds, "CODIGO_EMPENHO").AsFloat());
    q.Open();
    if (q.FieldByName(QStringLiteral("N")).AsInteger() > 0)
        return;
    MessageDlg(planoContasUnificado()
                   ? QStringLiteral("A Conta Contábil deve pertencer a um grupo do tipo 'Receitas' ou 'Não Operacionais' !")
                   : QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não "
                                    "Operacionais' !"),
               MsgType::Error, mbOK);
    SilentAbort();
}

// A missing setting converts to 0 and so means a chart of accounts that is not unified.
bool RegrasTituloReceber::planoContasUnificado() const
{
    return ConfigKepra(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toInt() == 1;
}

bool RegrasTituloReceber::objetoCustoObrigatorio(db::Dataset& ds) const
{
    // The detail window's parameters, reopened for the company it shows.
    if (lista_.Detalhe && lista_.Detalhe->Q_Parametro->Active())
        return !lista_.Detalhe->Q_Parametro->IsEmpty() &&
               lista_.Detalhe->Q_Parametro->FieldByName(QStringLiteral("OBRIGATORIO_OBJETO_CUSTO")).AsInteger() == 1;
    // Without an open parameter query in the window, the parameter is read for the title's own
    // company. A company without a parameter row gives 0, so the cost object is then optional,
    // just as with an empty Q_Parametro above.
    return BuscaValor(QStringLiteral("KEPRA_FIN.PARAMETROS"), QStringLiteral("OBRIGATORIO_OBJETO_CUSTO"),
                      QStringLiteral("CODIGO_EMPRESA"), texto(ds, "CODIGO_EMPRESA"))
               .toInt() == 1;
}

// Asked of new titles only, so an older title without a cost object can still be edited after the
// parameter is switched on.
void RegrasTituloReceber::exigeObjetoCusto(db::Dataset& ds)
{
    if (inserindo(ds) && objetoCustoObrigatorio(ds) && campo(ds, "CODIGO_OBJETO_CUSTO").IsNull()) {
        ShowMessage(QStringLiteral("Objeto de Custo Obrigatório"));
        SilentAbort();
    }
}

void RegrasTituloReceber::verificaContaContabil(db::Dataset& ds)
{
    // Comes first because it opens Q_ContaContabil for this title and may itself fill or clear the
    // cost object; the tests below must see the result of that.
    verifica_conta_contabil(campo(ds, "CODIGO_EMPENHO").AsFloat());
    const bool temConta = !Q_ContaContabil.IsEmpty();
    // Without an account the count is 0, the cost object tests are skipped and the last query of
    // this method decides.
    const int objetos = temConta ? Q_ContaContabil.FieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO")).AsInteger() : 0;
    if (objetos >= 1) {
        exigeObjetoCusto(ds);
        // The cost object must be linked to this account and also be active; an inactive one gives
        // N = 0 and is refused with the same message.
        db::Query q;
        q.SetSQLText(QStringLiteral(
            "SELECT COUNT(*) N FROM KEPRA_GER.OBJETO_CUSTO O\n"
            " WHERE O.ATIVO = 1 AND O.CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO\n"
            "   AND EXISTS (SELECT 1 FROM KEPRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X\n"
            "                WHERE X.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
            "                  AND X.CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL)"));
        q.ParamByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).SetAsFloat(campo(ds, "CODIGO_OBJETO_CUSTO").AsFloat());
        q.ParamByName(QStringLiteral("CODIGO_CONTA_CONTABIL"))
            .SetAsFloat(Q_ContaContabil.FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).AsFloat());
        q.Open();
        if (q.FieldByName(QStringLiteral("N")).AsInteger() == 0) {
            MessageDlg(QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "),
                       MsgType::Error, mbOK);
            SilentAbort();
        }
    }
    if (temConta && Q_ContaContabil.FieldByName(QStringLiteral("POSSUI_CENTRO_CUSTO")).AsInteger() == 0 &&
        !campo(ds, "CODIGO_OBJETO_CUSTO").IsNull())
        campo(ds, "CODIGO_OBJETO_CUSTO").Clear();
    if (campo(ds, "CODIGO_EMPENHO").IsNull())
        return;
    // The empenho must be active and financial, and its account must belong to the title's company
    // or to one that has it as a branch. POSSUI_FILHOS = 0 admits only accounts without children,
    // so a title cannot be booked on a grouping account. All these failures share one message.
    db::Query q;
    q.SetSQLText(QStringLiteral(
        "SELECT COUNT(*) N FROM KEPRA_GER.EMPENHO E\n"
        " INNER JOIN KEPRA_FIS.CONTA_CONTABIL CC ON E.CODIGO_EMPENHO = CC.CONTA\n"
        " WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1\n"
        "   AND (CC.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "        OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KEPRA_FIS.FILIAL F\n"
        "                                  WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))\n"
        "   AND KEPRA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0"));
    q.ParamByName(QStringLiteral("CODIGO_EMPENHO")).SetAsFloat(campo(ds, "CODIGO_EMPENHO").AsFloat());
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(campo(ds, "CODIGO_EMPRESA").AsFloat());
    q.Open();
    if (q.FieldByName(QStringLiteral("N")).AsInteger() == 0) {
        MessageDlg(QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo "
                                  "Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "),
                   MsgType::Error, mbOK);
        SilentAbort();
    }
}

// TIPO_COBRANCA follows from the kind of collection and has no column in the statements, so it is
// refreshed here for whoever reads it from the dataset.
void RegrasTituloReceber::tipoDeCobranca(db::Dataset& ds)
{
    campo(ds, "TIPO_COBRANCA")
        .SetValue(BuscaValor(QStringLiteral("KEPRA_FIN.ESPECIE_COBRANCA"), QStringLiteral("TIPO"),
                             QStringLiteral("ID_ESPECIE_COBRANCA"), texto(ds, "ID_ESPECIE_COBRANCA")));
}

// Keeps the reimbursements of a supplier advance within the advance: this title, the other titles
// linked to it and the amount already paid may not exceed its value together.
void RegrasTituloReceber::verificaAdiantamento(db::Dataset& ds)
{
    const QVariant id = BuscaValor(QStringLiteral("KEPRA_FIN.ADIANTAMENTO_RESARCIMENTO"),
                                   QStringLiteral("ID_ADIANTAMENTO_FORNECEDOR"), QStringLiteral("SEQUENCIAL_TITULO_RECEBER"),
                                   texto(ds, "CHAVE"));
    // A link stored for this title replaces the advance held by the list. Without one the list's
    // value stays in force, which covers a title whose link is not stored yet; 0 means that no
    // advance is involved.
    if (!id.isNull())
        lista_.id_adiantamento_fornecedor = id.toDouble();
    if (lista_.id_adiantamento_fornecedor == 0)
        return;
    // The sums as exact decimal text, so that the comparison is in cents.
    db::Query q;
    // The sum of the other titles leaves this one out by its key, because its value is added from
    // the dataset below; on an edit it would otherwise be counted twice, once with the old value.
    q.SetSQLText(QStringLiteral(
        "SELECT TO_CHAR(A.VALOR_ADIANTAMENTO) VALOR_ADIANTAMENTO, A.DATA_CRIACAO,\n"
        "       TO_CHAR(NVL((SELECT SUM(V.VALOR_PAGO) FROM KEPRA_MAT.VENCIMENTOS_NOTA V\n"
        "                     WHERE V.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR), 0)) VALOR_PAGO,\n"
        "       TO_CHAR(NVL((SELECT SUM(T.VALOR) FROM KEPRA_FIN.ADIANTAMENTO_RESARCIMENTO R\n"
        "                     INNER JOIN KEPRA_FIN.TITULO_RECEBER T\n"
        "                             ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER\n"
        "                     WHERE R.ID_ADIANTAMENTO_FORNECEDOR = A.ID_ADIANTAMENTO_FORNECEDOR\n"
        "                       AND R.SEQUENCIAL_TITULO_RECEBER <> :CHAVE), 0)) TOTAL_TITULO\n"
        "  FROM KEPRA_FIN.ADIANTAMENTO_FORNECEDOR A WHERE A.ID_ADIANTAMENTO_FORNECEDOR = :ID"));
    q.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(campo(ds, "CHAVE").AsFloat());
    q.ParamByName(QStringLiteral("ID")).SetAsFloat(lista_.id_adiantamento_fornecedor);
    q.Open();
    if (q.IsEmpty())
        return;
    // TO_CHAR uses the session's decimal mark and drops the zero before it, as in ",5".
    // centavosMeioParaPar accepts both forms.
    const auto centavos = [&](const char* c) { return centavosMeioParaPar(q.FieldByName(QString::fromLatin1(c)).AsString()); };
    const qint64 pago = centavos("VALOR_PAGO");
    const qint64 outros = centavos("TOTAL_TITULO");
    const qint64 valor = centavosMeioParaPar(texto(ds, "VALOR"));
    const qint64 adiantamento = centavos("VALOR_ADIANTAMENTO");
    // Reaching the advance exactly is allowed. With an advance of 1000,00, 300,00 paid and 500,00
    // in other titles, a title of 200,00 gives 100000 cents and passes, while 200,01 gives 100001
    // and is refused.
    if (valor + pago + outros <= adiantamento)
        return;
    ShowMessage(QStringLiteral("Este título pertence a um Adiantamento de Fornecedores do dia ") +
                q.FieldByName(QStringLiteral("DATA_CRIACAO")).AsDate().toString(QStringLiteral("dd/MM/yyyy")) +
                QStringLiteral(".A somatória dos ressarcimentos: ") + formata(valor + outros) +
                QStringLiteral(" com valor compensado :") + formata(pago) +
                QStringLiteral(", ultrapassa o valor do adiantamento:") + formata(adiantamento) +
                QStringLiteral(". Por Favor, verifique!"));
    SilentAbort();
}

void RegrasTituloReceber::verificaPartes(db::Dataset& ds)
{
    // Each row names the code field and the name field of a party in the title, then the table and
    // key column that lead to its entity, and the word shown in the message. Another party to
    // check needs only another row.
    const struct {
        const char* codigo;
        const char* nome;
        const char* tabela;
        const char* chave;
        const char* parte;
    } partes[] = {
        {"CODIGO_CLIENTE", "RAZAO_SOCIAL_CLIENTE", "KEPRA_FIN.Cliente", "CODIGO_CLIENTE", "Cliente"},
        {"CODIGO_CLIENTE_EMITENTE", "EMITENTE", "KEPRA_FIN.Cliente", "CODIGO_CLIENTE", "Emitente"},
        {"CODIGO_REPRESENTANTE", "RAZAO_SOCIAL_REPRESENTANTE", "KEPRA_FIN.REPRESENTANTE", "CODIGO_REPRESENTANTE", "Agente"},
    };
    for (const auto& p : partes) {
        db::Field& codigo = campo(ds, p.codigo);
        // A party is checked only when the title has both a code other than 0 and a name for it.
        if (codigo.IsNull() || codigo.AsFloat() == 0 || texto(ds, p.nome).trimmed().isEmpty())
            continue;
        const QVariant entidade = BuscaValor(QString::fromLatin1(p.tabela), QStringLiteral("ID_ENTIDADE"),
                                             QString::fromLatin1(p.chave), codigo.AsString());
        // A party without entity counts as inactive.
        if (!entidade.isNull() && EntidadeAtiva(entidade.toDouble()) == 1)
            continue;
        MessageDlg(QStringLiteral("Atenção! Esse %1 encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ")
                       .arg(QString::fromLatin1(p.parte)),
                   MsgType::Error, mbOK);
        SilentAbort();
    }
}

// A missing parameter gives 0, which habilitarDataEmissao takes as no limit on the issue date.
int RegrasTituloReceber::DiasEmissaoAvulso() const
{
    return BuscaValor(QStringLiteral("KEPRA_FIS.PARAMETRO_CONTABIL"), QStringLiteral("VALOR_N"), QStringLiteral("NOME"),
                      QStringLiteral("p$dias_emissao_titulo_avulso"))
        .toInt();
}

// The date limit concerns new titles whose origin starts with "D", and only while the parameter is
// positive. The parameter is tested last, so it is not read for other titles.
bool RegrasTituloReceber::habilitarDataEmissao(db::Dataset& ds) const
{
    return inserindo(ds) && texto(ds, "ORIGEM").startsWith(QLatin1Char('D')) && DiasEmissaoAvulso() > 0;
}

// Shows the warning and returns false but does not abort; verificaDataEmissao turns that answer
// into a stopped post.
bool RegrasTituloReceber::ValidaDataEmissao(db::Dataset& ds)
{
    if (!habilitarDataEmissao(ds))
        return true;
    const QDate hoje = Hoje();
    const QDate primeiro = hoje.addDays(-DiasEmissaoAvulso());
    const QDate emissao = campo(ds, "DATA_EMISSAO").AsDate();
    // Both ends are included: with 5 days and today the 10th, the 5th to the 10th are accepted,
    // the 4th and the 11th refused. An invalid QDate compares below valid ones and fails as well.
    if (emissao >= primeiro && emissao <= hoje)
        return true;
    MessageBox(QStringLiteral("Data de Emissão não permitida!") + QLatin1Char('\r') +
                   QStringLiteral(" Informe uma data entre ") + primeiro.toString(QStringLiteral("dd/MM/yyyy")) +
                   QStringLiteral(" e ") + hoje.toString(QStringLiteral("dd/MM/yyyy")),
               QStringLiteral("Atenção"), MsgType::Warning, mbOK);
    return false;
}

void RegrasTituloReceber::verificaDataEmissao(db::Dataset& ds)
{
    if (!ValidaDataEmissao(ds))
        SilentAbort();
}

// A title that does not come from "F" counts as approved by its creator on its creation date. Only
// blank approval fields are filled, and only when the creation value exists, so an approval
// already recorded is kept. Neither field is in kColunas, so the statements do not write them.
void RegrasTituloReceber::aprovacaoDaCriacao(db::Dataset& ds)
{
    if (texto(ds, "ORIGEM") == QLatin1String("F"))
        return;
    if (texto(ds, "USUARIO_APROVA").trimmed().isEmpty() && !texto(ds, "USUARIO_CRIACAO").trimmed().isEmpty())
        campo(ds, "USUARIO_APROVA").SetValue(campo(ds, "USUARIO_CRIACAO").Value());
    if (campo(ds, "DATA_APROVA").IsNull() && !campo(ds, "DATA_CRIACAO").IsNull())
        campo(ds, "DATA_APROVA").SetValue(campo(ds, "DATA_CRIACAO").Value());
}

// ---------------------------------------------------------------- effects

void RegrasTituloReceber::depoisDeGravar(db::Dataset& ds)
{
    // The flag covers a single post: it is lowered here, so the next post runs all the rules again
    // unless the list raises it once more.
    if (lista_.vSelecao) {
        lista_.vSelecao = false;
        return;
    }
    // Cleared once verificaAdiantamento has used it, so the next title does not inherit this one's
    // advance.
    lista_.id_adiantamento_fornecedor = 0;
    if (lista_.Detalhe)
        lista_.Detalhe->TravaEmpresaReplicada();
    ContaCorrente.Lembra(ds);
    // Follows the other effects because it may post the record again, which runs this handler a
    // second time from inside the call.
    aplicaVencimentoProrrogado(ds);
    lista_.vSelecao = false;
}

void RegrasTituloReceber::aplicaVencimentoProrrogado(db::Dataset& ds)
{
    if (prorrogando_ || campo(ds, "DATA_VENCIMENTO").IsNull())
        return;
    // The database works out the due date for the company in CODIGO_EMPRESA_LOCAL, not the one in
    // CODIGO_EMPRESA.
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT KEPRA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(:EMPRESA, :VENCIMENTO) "
                                "DATA_VENCIMENTO FROM DUAL"));
    q.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(campo(ds, "CODIGO_EMPRESA_LOCAL").AsFloat());
    q.ParamByName(QStringLiteral("VENCIMENTO")).SetAsDate(campo(ds, "DATA_VENCIMENTO").AsDate());
    q.Open();
    const QDate prorrogado = q.FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDate();
    // An empty answer or an unchanged date leaves the record alone; this is also what ends the
    // repeated posting.
    if (!prorrogado.isValid() || prorrogado == campo(ds, "DATA_VENCIMENTO").AsDate())
        return;
    // The second post runs the checks and effects again and finds the date unchanged.
    if (ds.State() == db::DataSetState::Browse)
        ds.Edit();
    campo(ds, "DATA_VENCIMENTO").SetValue(prorrogado);
    ds.Post();
}

// ---------------------------------------------------------------- saving

void RegrasTituloReceber::Grava()
{
    db::Query* q = lista_.Q_Titulo_Receber;
    // An open edit is settled before the unit of work begins, so the post's checks and their
    // message boxes do not run inside the transaction.
    q->CheckBrowseMode();
    db::UnitOfWork unidade(db::Database::require(q->DatabaseName()), db::UnitOfWork::Mode::ReadWrite,
                           QStringLiteral("kf_grava_titulo_receber"));
    // If a statement fails, neither commit below is reached, and the query still holds its pending
    // changes for another attempt.
    q->ApplyUpdates();
    unidade.commit();
    // Tells the query that its changes are stored. It must follow the database commit, or a failed
    // commit would find the pending changes already discarded.
    q->CommitUpdates();
}

// ---------------------------------------------------------------- accounting account

void RegrasTituloReceber::verifica_conta_contabil(double codigoEmpenho)
{
    db::Query* titulo = lista_.Q_Titulo_Receber;
    // Closed first so that the query is opened again with the new parameters. The company comes
    // from the title, so it must be set there before this is called.
    Q_ContaContabil.Close();
    Q_ContaContabil.ParamByName(QStringLiteral("CODIGO_EMPENHO")).SetAsFloat(codigoEmpenho);
    Q_ContaContabil.ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        .SetAsFloat(titulo->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat());
    Q_ContaContabil.Open();
    // The cost object fields may be written below, so a title that is merely being shown is put in
    // edit by this call.
    if (titulo->State() != db::DataSetState::Edit && titulo->State() != db::DataSetState::Insert)
        titulo->Edit();
    const bool vazio = Q_ContaContabil.IsEmpty();
    const int centro = vazio ? 0 : Q_ContaContabil.FieldByName(QStringLiteral("POSSUI_CENTRO_CUSTO")).AsInteger();
    const int objetos = vazio ? 0 : Q_ContaContabil.FieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO")).AsInteger();
    // Three outcomes. A cost centre with exactly one cost object fills it in and locks it. A cost
    // centre with none or several leaves the present choice and unlocks it. No cost centre, or no
    // account found, clears it and locks it: an account with three cost objects but
    // POSSUI_CENTRO_CUSTO 0 ends here.
    if (centro == 1 && objetos == 1) {
        titulo->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))
            .SetValue(Q_ContaContabil.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Value());
        titulo->FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO"))
            .SetValue(Q_ContaContabil.FieldByName(QStringLiteral("DESCRICAO")).Value());
        ObjetoCustoTravado = true;
    } else if (centro != 0) {
        ObjetoCustoTravado = false;
    } else {
        titulo->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Clear();
        titulo->FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).Clear();
        ObjetoCustoTravado = true;
    }
}

// When limited to the account, the text contains the parameter CODIGO_CONTA_CONTABIL, which the
// caller must then set; otherwise the statement has no parameters.
QString RegrasTituloReceber::sqlPesquisaObjetoCusto(bool soDaConta) const
{
    QString sql = QStringLiteral("SELECT /*PRG #4050*/ DESCRICAO, CODIGO_OBJETO_CUSTO FROM KEPRA_GER.OBJETO_CUSTO "
                                 "WHERE ATIVO = 1");
    if (soDaConta)
        sql += QStringLiteral(" AND CODIGO_OBJETO_CUSTO IN (SELECT X.CODIGO_OBJETO_CUSTO FROM "
                              "KEPRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X WHERE X.CODIGO_CONTA_CONTABIL = "
                              ":CODIGO_CONTA_CONTABIL)");
    return sql;
}

// Answers whether the typed cost object can be accepted, and refreshes its description on the way.
// Outside edit and insert, or with nothing typed, it accepts without touching the title.
bool RegrasTituloReceber::SaiObjetoCusto(const QString& codigoDigitado)
{
    db::Query* titulo = lista_.Q_Titulo_Receber;
    if ((titulo->State() != db::DataSetState::Edit && titulo->State() != db::DataSetState::Insert) ||
        codigoDigitado.isEmpty())
        return true;
    titulo->FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO"))
        .SetValue(BuscaValor(QStringLiteral("KEPRA_GER.OBJETO_CUSTO"), QStringLiteral("descricao"),
                             QStringLiteral("codigo_objeto_custo"),
                             titulo->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).AsString()));
    const QVariant ativo = BuscaValor(QStringLiteral("KEPRA_GER.OBJETO_CUSTO"), QStringLiteral("ATIVO"),
                                      QStringLiteral("CODIGO_OBJETO_CUSTO"), codigoDigitado);
    // An unknown code finds no row, converts to 0 and is refused with the same message as a
    // deactivated one.
    if (ativo.toInt() != 0)
        return true;
    MessageDlg(QStringLiteral("Objeto de Custo Desativado!!"), MsgType::Warning, mbOK);
    return false;
}

} // namespace kf::receivables
