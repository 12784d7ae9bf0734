// The record rules of a payable title (see the header for the decisions).
#include "payables/titulo_pagar_regras.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/unit_of_work.h"
#include "core/routines/database_routines.h"
#include "core/util/string_utils.h"
#include "payables/titulo_pagar_colunas.h"
#include "payables/titulo_pagar_detalhe.h"
#include "payables/titulo_pagar_lista.h"
#include "receivables/titulo_receber_regras.h"

#include <QComboBox>
#include <QScopeGuard>

#include <utility>

namespace kf::payables {

namespace {

db::Field& campo(db::Dataset& ds, const char* nome) { return ds.FieldByName(QString::fromLatin1(nome)); }
QString texto(db::Dataset& ds, const char* nome) { return campo(ds, nome).AsString(); }
bool inserindo(const db::Dataset& ds) { return ds.State() == db::DataSetState::Insert; }
// The two states in which the row takes values. Most exit handlers below test this first and leave
// a row that is merely being looked at untouched.
bool editando(const db::Dataset& ds) { return ds.State() == db::DataSetState::Insert || ds.State() == db::DataSetState::Edit; }

// The message, then the control that the user is to correct, when given.
[[noreturn]] void recusa(const QString& mensagem, MsgType tipo, const std::function<void()>& foca = {})
{
    MessageDlg(mensagem, tipo, mbOK);
    if (foca)
        foca();
    // SilentAbort does not return, so a rule that calls recusa needs no return after it, and the
    // control must get the focus before this line. Called from the before-post rules, it stops the
    // post.
    SilentAbort();
}

// ESPECIE_TITULO_USUARIO.USUARIO is compared by plain equality, so the three queries that use it
// must all pass the name in this one form.
QString usuarioMaiusculo() { return UsuarioBanco().trimmed().toUpper(); }

// Builds the SQL expression that stores one column, from its rule and the kind of statement. A
// column X with ZeroNaInclusao gives "NVL(:X, 0)" in the insert and ":X" in the update, so an edit
// may store null where a new title may not; ZeroNaAlteracao is the reverse.
QString valorEscrito(const ColunaTitulo& c, bool inclusao)
{
    const QString p = QStringLiteral(":") + QString::fromLatin1(c.nome);
    switch (c.regra) {
    case Regra::Data:
        return QStringLiteral("TRUNC(") + p + QLatin1Char(')');
    case Regra::ZeroSeNulo:
        return QStringLiteral("NVL(") + p + QStringLiteral(", 0)");
    case Regra::PontoSeNulo:
        return QStringLiteral("NVL(") + p + QStringLiteral(", '.')");
    case Regra::ZeroNaInclusao:
        return inclusao ? QStringLiteral("NVL(") + p + QStringLiteral(", 0)") : p;
    case Regra::ZeroNaAlteracao:
        return inclusao ? p : QStringLiteral("NVL(") + p + QStringLiteral(", 0)");
    case Regra::Valor:
        break;
    }
    return p;
}

// Names and expressions are appended in the same pass, so the n-th value belongs to the n-th
// column whatever the order of colunasTituloPagar().
QStringList sqlInclusao()
{
    QStringList colunas, valores;
    for (const ColunaTitulo& c : colunasTituloPagar()) {
        colunas << QString::fromLatin1(c.nome);
        valores << valorEscrito(c, true);
    }
    return {QStringLiteral("INSERT /*PRG #4043*/ INTO KEPRA_FIN.TITULO_PAGAR (") + colunas.join(QStringLiteral(", ")) +
                QLatin1Char(')'),
            QStringLiteral("VALUES (") + valores.join(QStringLiteral(", ")) + QLatin1Char(')')};
}

// A column without naAlteracao is left out of the SET list: changing it in the row of a stored
// title has no effect on the table. SEQUENCIAL_NOTA_ENTRADA is such a column, which is why
// desvinculaNotas writes it by itself. The row is found by the key it had before the edit.
QStringList sqlAlteracao()
{
    QStringList sets;
    for (const ColunaTitulo& c : colunasTituloPagar())
        if (c.naAlteracao)
            sets << QString::fromLatin1(c.nome) + QStringLiteral(" = ") + valorEscrito(c, false);
    return {QStringLiteral("UPDATE /*PRG #4043*/ KEPRA_FIN.TITULO_PAGAR SET ") + sets.join(QStringLiteral(", ")),
            QStringLiteral("WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR")};
}

// The amount goes from text to whole cents without passing through a double. Null gives 0, so a
// caller that must tell an empty amount from a zero one has to test the field itself.
qint64 centavos(db::Dataset& ds, const char* nome)
{
    const db::Field& f = campo(ds, nome);
    return f.IsNull() ? 0 : receivables::centavosMeioParaPar(f.AsString());
}

// Null gives an invalid QDate, which callers must test with isValid() before comparing or counting
// days.
QDate data(db::Dataset& ds, const char* nome)
{
    const db::Field& f = campo(ds, nome);
    return f.IsNull() ? QDate() : f.AsDate();
}

// Runs a query whose first column is a count. The callback fills the parameters after the SQL is
// set and before the query opens; the SQL must return a row, as SELECT COUNT(*) without grouping
// does.
int contagem(const QString& sql, const std::function<void(db::Query&)>& parametros)
{
    db::Query q;
    q.SetSQLText(sql);
    parametros(q);
    q.Open();
    return q.Fields(0).AsInteger();
}

// A decimal text as an integer of `casas` decimals, half up ("1,5" with 4: 15000).
qint64 unidades(const QString& decimal, int casas)
{
    // Expects a plain decimal with one separator at most, comma or point. "-1,23456" with 4
    // places: the sign is set aside, the integer part 1 grows digit by digit to 12345, the next
    // digit 6 rounds it to 12346, and the result is -12346. Halves therefore round away from zero.
    QString t = decimal.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // The sign is taken off first because the integer part alone would lose it: in "-0,5" that
    // part is 0, yet the result with 4 places must be -5000.
    const bool negativo = t.startsWith(QLatin1Char('-'));
    if (negativo)
        t = t.mid(1);
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    const QString inteira = ponto < 0 ? t : t.left(ponto);
    // The added zeros guarantee casas + 1 digits, so both the loop and the rounding digit can be
    // read even when there is no fraction: "2" with 4 places gets "00000" and gives 20000.
    const QString fracao = (ponto < 0 ? QString() : t.mid(ponto + 1)) + QString(casas + 1, QLatin1Char('0'));
    qint64 v = inteira.toLongLong();
    for (int i = 0; i < casas; ++i)
        v = v * 10 + fracao[i].digitValue();
    if (fracao[casas].digitValue() >= 5)
        ++v;
    return negativo ? -v : v;
}

// The percentage (four decimals) of a value in cents, half up.
qint64 percentualDe(qint64 valor, const QString& percentual)
{
    const qint64 p = unidades(percentual, 4); // 1/10000 %
    // The product is in cents times 1/10000 %, so 100 * 10000 = 1000000 brings it back to cents:
    // 100,00 at 2,5 % is 10000 * 25000 = 250000000, that is 250 cents. Integer division drops the
    // rest towards zero, hence half a divisor is added with the sign of the product: 20 cents at
    // 2,5 % is exactly 0.5 and gives 1.
    const qint64 n = valor * p;
    return (n + (n >= 0 ? 500000 : -500000)) / 1000000;
}

// The favoured party's columns a refusal or a new party replaces.
constexpr const char* kColunasFavorecido[] = {"RAZAO_FAVORECIDO", "CGC_FAVORECIDO", "BANCO_FAV", "CODIGO_AGENCIA_FAV",
                                              "CONTA_CORRENTE_FAV"};
// The separate parts of the favoured party's account; the list above holds the name, the tax
// number and the joined texts. SaiFavorecido fills both sets or clears both, so a column it starts
// to fill must be added to one of these lists, or a refused party would leave the old value
// behind.
constexpr const char* kColunasCCE[] = {"CODIGO_BANCO_FAVORECIDO_CCE", "TIPO_PESSOA_FAVORECIDO_CCE",
                                       "CONTA_FAVORECIDO_CCE",        "DIGITO_CONTA_FAVORECIDO_CCE",
                                       "AGENCIA_FAVORECIDO_CCE",      "DIGITO_AGENCIA_CCE"};

// The origin items in the order of the detail window's group.
const QString kOrigens = QStringLiteral("MTADPCOL");

} // namespace

// Replaces character by character, so the length does not change: "12º-É" becomes "12.-E". A
// character in none of the sets, such as "ç", stays as typed.
QString NormalizaNumeroTitulo(const QString& digitado)
{
    static const struct {
        const char* de;
        char para;
    } kTrocas[] = {
        {"$@^`~ª´º", '.'}, {"ÀÁÂÃÄ", 'A'}, {"ÈÉÊË", 'E'}, {"ÌÍÎÏ", 'I'}, {"ÒÓÔÕÖ", 'O'}, {"ÙÚÛÜ", 'U'},
        {"àáâãä", 'a'},    {"èéêë", 'e'},  {"ìíîï", 'i'}, {"òóôõö", 'o'}, {"ùúûü", 'u'},
    };
    QString r = digitado;
    // The inner loop goes on after a hit, which does no harm because no replacement character
    // occurs in a source set.
    for (QChar& c : r)
        for (const auto& t : kTrocas)
            if (QString::fromUtf8(t.de).contains(c))
                c = QLatin1Char(t.para);
    return r;
}

// A snapshot of the row as it stands, unsaved changes included, for ValorLiquidoTitulo. Empty
// amounts come as 0 and empty dates as invalid; a title counts as settled as soon as DATA_BAIXA
// has a value.
ValoresTitulo ValoresDoRegistro(db::Dataset& ds)
{
    ValoresTitulo t;
    t.liquidado = !campo(ds, "DATA_BAIXA").IsNull();
    t.valor = centavos(ds, "VALOR");
    t.abatimento = centavos(ds, "ABATIMENTO");
    t.multa = centavos(ds, "MULTA");
    t.moraDiaria = centavos(ds, "MORA_DIARIA");
    t.valorJuros = centavos(ds, "VALOR_JUROS");
    // With "%" in DESC_TIPO_DESCONTO this number is a percentage, not money: a DESCONTO of 5 comes
    // as 500, and descontoPercentual has to be read with it.
    t.desconto = centavos(ds, "DESCONTO");
    t.descontoPercentual = texto(ds, "DESC_TIPO_DESCONTO") == QLatin1String("%");
    t.descontoDiario = centavos(ds, "DESCONTO_DIARIO");
    t.taxaBoleto = centavos(ds, "TAXA_BOLETO");
    t.vencimentoOriginal = data(ds, "DATA_VENCIMENTO_ORIGINAL");
    t.vencimento = data(ds, "DATA_VENCIMENTO");
    t.dataDesconto = data(ds, "DATA_DESCONTO");
    return t;
}

// Hooks the rules into the list's query, which must exist by now. The query keeps the address of
// UpdateSQL1 and handlers that capture this object, so this object must live as long as those
// handlers can run. New-record and before-post handlers set earlier are replaced; the after-edit
// one is chained.
RegrasTituloPagar::RegrasTituloPagar(TF_Titulo_Pagar& lista) : lista_(lista)
{
    UpdateSQL1.InsertSQL = sqlInclusao();
    UpdateSQL1.ModifySQL = sqlAlteracao();
    UpdateSQL1.DeleteSQL = {QStringLiteral(
        "DELETE /*PRG #4043*/ FROM KEPRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR")};
    db::Query* q = lista_.Q_TituloPagar;
    q->SetUpdateObject(&UpdateSQL1);
    q->OnNewRecord = [this](db::Dataset& ds) { depoisDeInserir(ds); };
    q->BeforePost = [this](db::Dataset& ds) { antesDeGravar(ds); };
    // The after-edit rules run on every edit of the row, whoever starts it;
    // the list's own handler (the net value's format) runs first.
    std::function<void(db::Dataset&)> anterior = q->AfterEdit;
    // The earlier handler is held by value: the assignment overwrites the query's own copy, and
    // calling it through the query would call this lambda again.
    q->AfterEdit = [this, anterior](db::Dataset& ds) {
        if (anterior)
            anterior(ds);
        depoisDeEditar(ds);
    };
}

// ---------------------------------------------------------------- defaults

void RegrasTituloPagar::depoisDeInserir(db::Dataset& ds)
{
    // The key is drawn at insertion, not at the save, so that the before-post rules and the
    // callers can use it while the title is not yet stored.
    const qint64 chave = ProximoSequencial(QStringLiteral("KEPRA_FIN.SQ_TITULO_PAGAR"));
    campo(ds, "SEQUENCIAL_TITULO_PAGAR").SetValue(chave);
    campo(ds, "CHAVE").SetValue(chave);
    // An empty box and the entry with value 0 both give 0 here, and the title then goes to the
    // current company.
    const qint64 escolhida = lista_.Combo_Empresa->currentData().toLongLong();
    const qint64 empresa = escolhida != 0 ? escolhida : EmpresaAtual();
    const auto nomeEmpresa = [](const QVariant& codigo) {
        return BuscaValor(QStringLiteral("KEPRA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                          QStringLiteral("CODIGO_EMPRESA"), codigo);
    };
    campo(ds, "CODIGO_EMPRESA").SetValue(empresa);
    campo(ds, "RAZAO_SOCIAL_EMPRESA").SetValue(nomeEmpresa(empresa));
    // The charging place comes from the parameters of the current company, not of the chosen one:
    // with company 5 in the box and 2 current, the title belongs to 5, while its place is the one
    // set for 2, or 2 itself when none is set.
    QVariant local = BuscaValor(QStringLiteral("KEPRA_FIN.PARAMETROS"), QStringLiteral("CODIGO_EMPRESA_LOCAL_TIT_PAGAR"),
                                QStringLiteral("CODIGO_EMPRESA"), EmpresaAtual());
    if (local.isNull())
        local = EmpresaAtual();
    campo(ds, "CODIGO_EMPRESA_LOCAL").SetValue(local);
    campo(ds, "RAZAO_SOCIAL_LOCAL").SetValue(nomeEmpresa(local));
    campo(ds, "CODIGO_USUARIO").SetValue(CodigoUsuarioBanco());
    // "D" is also what habilitarDataEmissao looks for, so a new title is subject to the issue-date
    // limits until its origin changes.
    campo(ds, "ORIGEM").SetValue(QStringLiteral("D"));
    campo(ds, "USUARIO_CRIACAO").SetValue(UsuarioBanco());
    campo(ds, "MODALIDADE_PAGAMENTO").SetValue(QStringLiteral("00"));
    for (const char* c : {"VALOR", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA",
                          "MORA_DIARIA", "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS", "VALOR_CARTEIRA",
                          "TAXA_BOLETO", "VALOR_FECHAMENTO_CAMBIO"})
        campo(ds, c).SetValue(0);
    // The code and the sign shown go in pairs, "P" with "%". At the post AjustaTipoDesconto
    // derives the code again from the sign.
    campo(ds, "TIPO_DESCONTO").SetValue(QStringLiteral("P"));
    campo(ds, "DESC_TIPO_DESCONTO").SetValue(QStringLiteral("%"));
    // Proposes a species the user is allowed: DUP if there is one, else TIT, else the first by
    // code; just the first row is read. With none, the insertion goes on with key 0 and an empty
    // code, and the species checks decide at the post.
    db::Query especie;
    especie.SetSQLText(QStringLiteral(
        "SELECT E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE, E.DESCRICAO FROM KEPRA_FIN.ESPECIE_TITULO E\n"
        " WHERE EXISTS (SELECT 1 FROM KEPRA_FIN.ESPECIE_TITULO_USUARIO U\n"
        "                WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = :USUARIO)\n"
        " ORDER BY CASE E.CODIGO_ESPECIE WHEN 'DUP' THEN 0 WHEN 'TIT' THEN 1 ELSE 2 END, E.CODIGO_ESPECIE"));
    especie.ParamByName(QStringLiteral("USUARIO")).SetAsString(usuarioMaiusculo());
    especie.Open();
    campo(ds, "SEQUENCIAL_ESPECIE_TITULO").SetValue(especie.IsEmpty() ? QVariant(0) : especie.Fields(0).Value());
    campo(ds, "CODIGO_ESPECIE").SetValue(especie.IsEmpty() ? QString() : especie.Fields(1).AsString());
    campo(ds, "DESCRICAO_ESPECIE_TITULO").SetValue(especie.IsEmpty() ? QVariant() : especie.Fields(2).Value());
    const QVariant indice = BuscaValor(QStringLiteral("KEPRA_FIS.EMPRESA"), QStringLiteral("CODIGO_INDICE"),
                                       QStringLiteral("CODIGO_EMPRESA"), empresa);
    campo(ds, "CODIGO_INDICE").SetValue(indice);
    campo(ds, "DESCRICAO_INDICE")
        .SetValue(BuscaValor(QStringLiteral("KEPRA_FIN.INDICE"), QStringLiteral("DESCRICAO"),
                             QStringLiteral("CODIGO_INDICE"), indice));
    campo(ds, "DATA_EMISSAO").SetValue(Hoje());
    // An unlink asked for on another title and not saved must not carry over, or saving this one
    // would run it.
    desvincularNotas_ = false;
    EditorEmissaoHabilitado = true;
}

// ---------------------------------------------------------------- checks

void RegrasTituloPagar::antesDeGravar(db::Dataset& ds)
{
    // Runs before each post of the query, with or without the detail window. The first refusal
    // stops the post and the remaining steps; what earlier steps wrote stays in the row, so they
    // must bear being run again. Keep buscaEspecie before verificaEspecieDoUsuario, which tests
    // the key it stores.
    modalidadePadrao(ds);
    exigeFornecedor(ds);
    buscaEspecie(ds);
    descricaoDoTitulo(ds);
    verificaMatricula(ds);
    verificaVencimentoFuturo(ds);
    verificaSituacaoFornecedor(ds);
    verificaContrato(ds);
    calculaAbatimento(ds);
    verificaEmpresas(ds);
    verificaDesconto(ds);
    verificaEspecieDoUsuario(ds);
    AjustaTipoDesconto(ds);
    verificaDataEmissao(ds);
    contaDoFavorecido(ds);
    verificaFavorecidoAprovado(ds);
}

void RegrasTituloPagar::modalidadePadrao(db::Dataset& ds)
{
    // Covers a row whose value was cleared after depoisDeInserir set it, and stored titles that
    // have none.
    if (campo(ds, "MODALIDADE_PAGAMENTO").IsNull())
        campo(ds, "MODALIDADE_PAGAMENTO").SetValue(QStringLiteral("00"));
}

void RegrasTituloPagar::exigeFornecedor(db::Dataset& ds)
{
    // The name stands for the supplier's validity: SaiFornecedor clears it when the code matches
    // no supplier with SITUACAO 'A', and lets the user leave the field. The refusal comes here.
    if (campo(ds, "RAZAO_SOCIAL_FORNECEDOR").IsNull())
        recusa(QStringLiteral("Fornecedor inexistente ou inativo!"), MsgType::Error);
}

void RegrasTituloPagar::buscaEspecie(db::Dataset& ds)
{
    // SaiEspecie updates the description but not the key, so after a change of code the key is
    // that of the old species until this lookup. The user's right to the species is tested later.
    const QVariant chave = BuscaValor(QStringLiteral("KEPRA_FIN.ESPECIE_TITULO"),
                                      QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), QStringLiteral("CODIGO_ESPECIE"),
                                      texto(ds, "CODIGO_ESPECIE"));
    if (chave.isNull())
        recusa(QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"), MsgType::Error,
               focoNoDetalhe("DBEdit15"));
    campo(ds, "SEQUENCIAL_ESPECIE_TITULO").SetValue(chave);
}

void RegrasTituloPagar::descricaoDoTitulo(db::Dataset& ds)
{
    // The text comes from a database function that gets just the key, cut to 40 characters; what
    // the row had in FAVORECIDO is replaced.
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT SUBSTR(KEPRA_FIN.DESCRICAO_TITULO(:CHAVE), 1, 40) FAVORECIDO FROM DUAL"));
    q.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(campo(ds, "SEQUENCIAL_TITULO_PAGAR").AsFloat());
    q.Open();
    campo(ds, "FAVORECIDO").SetValue(q.Fields(0).Value());
}

void RegrasTituloPagar::verificaMatricula(db::Dataset& ds)
{
    if (texto(ds, "ORIGEM") != QLatin1String("C"))
        return;
    bool numero = false;
    // For origin "C", DOCUMENTO holds the enrolment number. Text that is not a number counts as no
    // match and is refused without running the query.
    const qint64 matricula = texto(ds, "DOCUMENTO").trimmed().toLongLong(&numero);
    const int n = !numero ? 0
                          : contagem(QStringLiteral("SELECT COUNT(*) FROM KEPRA_ACAD.MATRICULA M\n"
                                                    " INNER JOIN KEPRA_ACAD.SERIE S ON S.ID_SERIE = M.ID_SERIE\n"
                                                    " INNER JOIN KEPRA_ACAD.CURSO C ON C.ID_CURSO = S.ID_CURSO\n"
                                                    " WHERE M.ID_MATRICULA = :MATRICULA AND C.CODIGO_EMPRESA = :EMPRESA"),
                                     [&](db::Query& q) {
                                         q.ParamByName(QStringLiteral("MATRICULA")).SetAsInteger(matricula);
                                         q.ParamByName(QStringLiteral("EMPRESA"))
                                             .SetAsFloat(campo(ds, "CODIGO_EMPRESA").AsFloat());
                                     });
    if (n == 0)
        recusa(QStringLiteral("A matrícula informada não pertence a mesma empresa do título!"), MsgType::Error);
}

void RegrasTituloPagar::verificaVencimentoFuturo(db::Dataset& ds)
{
    if (!PossuiCustos())
        return;
    // The limit is that of the charging place's company, and 0 or no value turns the check off. It
    // is inclusive: with 30, a due date 30 days after the issue passes and one 31 days after is
    // refused. A missing date passes.
    const int dias = BuscaValor(QStringLiteral("KEPRA_FIN.PARAMETROS"), QStringLiteral("DIAS_VENCIMENTO_FUTURO_PAGAR"),
                                QStringLiteral("CODIGO_EMPRESA"), campo(ds, "CODIGO_EMPRESA_LOCAL").Value())
                         .toInt();
    const QDate emissao = data(ds, "DATA_EMISSAO"), vencimento = data(ds, "DATA_VENCIMENTO");
    if (dias > 0 && emissao.isValid() && vencimento.isValid() && dias < emissao.daysTo(vencimento))
        recusa(QStringLiteral("Data vencimento maior que %1 dias!").arg(dias), MsgType::Information);
}

void RegrasTituloPagar::verificaSituacaoFornecedor(db::Dataset& ds)
{
    // The supplier is read again because it may have been deactivated since the field was filled
    // in. Both the supplier's own situation and that of its entity count; a supplier without an
    // entity passes the second test.
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT SITUACAO, ID_ENTIDADE FROM KEPRA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :CODIGO"));
    q.ParamByName(QStringLiteral("CODIGO")).SetAsFloat(campo(ds, "CODIGO_FORNECEDOR").AsFloat());
    q.Open();
    if (q.IsEmpty())
        return;
    if (q.Fields(0).AsString() == QLatin1String("I"))
        recusa(QStringLiteral("ATENÇÃO: Este fornecedor está inativo !"), MsgType::Error);
    if (!q.Fields(1).IsNull() && EntidadeAtiva(q.Fields(1).AsFloat()) != 1)
        recusa(QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de "
                              "Entidades! "),
               MsgType::Error);
}

void RegrasTituloPagar::verificaContrato(db::Dataset& ds)
{
    // Applies to origin "T" alone, and not to a title tied to an exchange contract by either of
    // the two fields.
    if (texto(ds, "ORIGEM") != QLatin1String("T") || campo(ds, "CONTRATO_CAMBIO").AsInteger() != 0 ||
        campo(ds, "ID_CONTRATO_CAMBIO").AsFloat() != 0)
        return;
    const double contrato = campo(ds, "ID_CONTRATO").AsFloat();
    if (contrato == 0)
        recusa(QStringLiteral("É necessário informar o contrato !"), MsgType::Warning);
    // A contract with no supplier fits a title of any supplier. One whose type is not FO, DP or CG
    // is not counted either, so it is refused with the same message.
    const int n = contagem(QStringLiteral("SELECT COUNT(*) FROM KEPRA_FIN.CONTRATO C\n"
                                          " INNER JOIN KEPRA_FIN.TIPO_CONTRATO TC ON TC.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO\n"
                                          " WHERE C.ID_CONTRATO = :CONTRATO AND TC.TIPO IN ('FO', 'DP', 'CG')\n"
                                          "   AND (C.CODIGO_FORNECEDOR IS NULL OR C.CODIGO_FORNECEDOR = :FORNECEDOR)"),
                           [&](db::Query& q) {
                               q.ParamByName(QStringLiteral("CONTRATO")).SetAsFloat(contrato);
                               q.ParamByName(QStringLiteral("FORNECEDOR"))
                                   .SetAsFloat(campo(ds, "CODIGO_FORNECEDOR").AsFloat());
                           });
    if (n == 0)
        recusa(QStringLiteral("Este contrato não pertence a este fornecedor !"), MsgType::Warning);
}

void RegrasTituloPagar::calculaAbatimento(db::Dataset& ds)
{
    db::Query q;
    q.SetSQLText(QStringLiteral(
        "SELECT NVL(SUM(H.COMPLEMENTO_NUMERICO), 0) ABATIMENTO FROM KEPRA_FIN.HISTORICO_OCORRENCIA H\n"
        " INNER JOIN KEPRA_FIN.OCORRENCIA_PAGAR O ON O.CODIGO_OCORRENCIA = H.CODIGO_OCORRENCIA\n"
        " WHERE H.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND O.TIPO_COMPLEMENTO = 'N' AND O.CAMPO_MODIFICACAO = 'A'\n"
        "   AND O.TIPO_MODIFICACAO = 'A' AND O.ATUALIZA_TITULO = 1"));
    q.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(campo(ds, "SEQUENCIAL_TITULO_PAGAR").AsFloat());
    q.Open();
    // The rebate is the sum of the title's occurrences that modify it, so a different value in the
    // row is replaced. Comparing in cents leaves the field alone when the amounts agree: 4,00 +
    // 6,00 against 10,00 writes nothing, and neither does a sum of 0 against null.
    const QString soma = q.Fields(0).AsString();
    if (receivables::centavosMeioParaPar(soma) != centavos(ds, "ABATIMENTO"))
        campo(ds, "ABATIMENTO").SetValue(q.Fields(0).Value());
}

void RegrasTituloPagar::verificaEmpresas(db::Dataset& ds)
{
    // The lookup returns the very code it searches by; what matters is whether a row exists.
    const auto permitida = [](const QVariant& codigo) {
        return !BuscaValor(QStringLiteral("KEPRA.EMPRESAS_PERMITIDAS"), QStringLiteral("CODIGO_EMPRESA"),
                           QStringLiteral("CODIGO_EMPRESA"), codigo)
                    .isNull();
    };
    if (!permitida(campo(ds, "CODIGO_EMPRESA").Value()))
        recusa(QStringLiteral("Empresa não permitida para este usuário! "), MsgType::Error);
    if (!permitida(campo(ds, "CODIGO_EMPRESA_LOCAL").Value()))
        recusa(QStringLiteral("Local de Cobrança não permitido para este usuário! "), MsgType::Error);
}

// Returns an action that recusa runs after its message, so the control is looked up at that moment
// and not when the rule starts. Without the detail window, or with the control hidden or disabled,
// nothing happens. The name is kept as a pointer: pass a string literal.
std::function<void()> RegrasTituloPagar::focoNoDetalhe(const char* controle) const
{
    return [this, controle] {
        if (!lista_.F_Titulo_Pagar_Detalhe)
            return;
        auto* w = lista_.F_Titulo_Pagar_Detalhe->findChild<QWidget*>(QString::fromLatin1(controle));
        if (w && w->isVisible() && w->isEnabled())
            w->setFocus();
    };
}

void RegrasTituloPagar::verificaDesconto(db::Dataset& ds)
{
    // A negative discount counts too, since the test is for not zero. SaiDataDesconto may have
    // cleared the date while leaving the discount, which is then caught here.
    if (centavos(ds, "DESCONTO") != 0 && campo(ds, "DATA_DESCONTO").IsNull())
        recusa(QStringLiteral("Foi informado Desconto para este Título mas não foi informado a Data Limite do "
                              "Desconto. Por favor, verifique!"),
               MsgType::Error, focoNoDetalhe("DBDateEdit4"));
}

void RegrasTituloPagar::verificaEspecieDoUsuario(db::Dataset& ds)
{
    // buscaEspecie accepts a code that exists for anyone; this is where the user's own right to it
    // is required.
    const int n = contagem(QStringLiteral("SELECT COUNT(*) FROM KEPRA_FIN.ESPECIE_TITULO_USUARIO\n"
                                          " WHERE ID_ESPECIE_TITULO = :ESPECIE AND USUARIO = :USUARIO"),
                           [&](db::Query& q) {
                               q.ParamByName(QStringLiteral("ESPECIE"))
                                   .SetAsFloat(campo(ds, "SEQUENCIAL_ESPECIE_TITULO").AsFloat());
                               q.ParamByName(QStringLiteral("USUARIO")).SetAsString(usuarioMaiusculo());
                           });
    if (n == 0)
        recusa(QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"), MsgType::Error,
               focoNoDetalhe("DBEdit15"));
}

void RegrasTituloPagar::AjustaTipoDesconto(db::Dataset& ds)
{
    // Whatever is not "%", an empty value included, is stored as an amount, "V".
    campo(ds, "TIPO_DESCONTO")
        .SetValue(texto(ds, "DESC_TIPO_DESCONTO") == QLatin1String("%") ? QStringLiteral("P") : QStringLiteral("V"));
}

// A missing parameter gives 0, which habilitarDataEmissao takes as "no limits on the issue date".
int RegrasTituloPagar::DiasEmissaoTituloAvulso() const
{
    return BuscaValor(QStringLiteral("KEPRA_FIS.PARAMETRO_CONTABIL"), QStringLiteral("VALOR_N"), QStringLiteral("NOME"),
                      QStringLiteral("p$dias_emissao_titulo_avulso"))
        .toInt();
}

// The order of the tests spares the parameter lookup for edits and for other origins.
bool RegrasTituloPagar::habilitarDataEmissao(db::Dataset& ds) const
{
    return inserindo(ds) && texto(ds, "ORIGEM").startsWith(QLatin1Char('D')) && DiasEmissaoTituloAvulso() > 0;
}

// The accepted range includes both ends: with 5 days and today the 20th, the 15th to the 20th
// pass, and a later date is refused. It shows its own message and returns false rather than
// aborting, so it can also be called outside a post; verificaDataEmissao turns false into an
// abort.
bool RegrasTituloPagar::ValidaDataEmissao(db::Dataset& ds)
{
    if (!habilitarDataEmissao(ds))
        return true;
    const QDate hoje = Hoje();
    const QDate primeiro = hoje.addDays(-DiasEmissaoTituloAvulso());
    const QDate emissao = data(ds, "DATA_EMISSAO");
    if (emissao.isValid() && emissao >= primeiro && emissao <= hoje) {
        // Once a date is accepted the editor is marked disabled; depoisDeInserir enables it again
        // for the next new title.
        EditorEmissaoHabilitado = false;
        return true;
    }
    MessageBox(QStringLiteral("Data de Emissão não permitida!") + QLatin1Char('\r') +
                   QStringLiteral(" Informe uma data entre ") + primeiro.toString(QStringLiteral("dd/MM/yyyy")) +
                   QStringLiteral(" e ") + hoje.toString(QStringLiteral("dd/MM/yyyy")),
               QStringLiteral("Atenção"), MsgType::Warning, mbOK);
    return false;
}

void RegrasTituloPagar::verificaDataEmissao(db::Dataset& ds)
{
    if (!ValidaDataEmissao(ds))
        SilentAbort();
}

void RegrasTituloPagar::contaDoFavorecido(db::Dataset& ds)
{
    if (campo(ds, "CODIGO_FAVORECIDO").AsFloat() <= 0) {
        campo(ds, "ID_CONTA_CORRENTE_ENTIDADE").Clear();
        return;
    }
    // MIN without grouping returns one row even when nothing matches, so the field can be read
    // without an empty test and becomes null. It is the same account SaiFavorecido shows, which
    // takes the first row ordered by this id.
    db::Query q;
    q.SetSQLText(QStringLiteral(
        "SELECT MIN(CCE.ID_CONTA_CORRENTE_ENTIDADE) FROM KEPRA_FIN.CONTA_CORRENTE_ENTIDADE CCE\n"
        " INNER JOIN KEPRA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CCE.ID_ENTIDADE AND F.CODIGO_FORNECEDOR = :FORNECEDOR\n"
        " INNER JOIN KEPRA_MAT.FORNECEDOR FV ON FV.ID_ENTIDADE = CCE.ID_ENTIDADE_FAVORECIDO\n"
        "                                   AND FV.CODIGO_FORNECEDOR = :FAVORECIDO"));
    q.ParamByName(QStringLiteral("FORNECEDOR")).SetAsFloat(campo(ds, "CODIGO_FORNECEDOR").AsFloat());
    q.ParamByName(QStringLiteral("FAVORECIDO")).SetAsFloat(campo(ds, "CODIGO_FAVORECIDO").AsFloat());
    q.Open();
    campo(ds, "ID_CONTA_CORRENTE_ENTIDADE").SetValue(q.Fields(0).Value());
}

void RegrasTituloPagar::verificaFavorecidoAprovado(db::Dataset& ds)
{
    if (inserindo(ds))
        return;
    // Null, zero and negative codes all mean "no favoured party", so going from null to 0 is not a
    // change, while going from 0 to 15 is.
    const auto parte = [](const QVariant& v) { return v.isNull() || v.toDouble() <= 0 ? 0.0 : v.toDouble(); };
    const double novo = parte(campo(ds, "CODIGO_FAVORECIDO").Value()),
                 antigo = parte(campo(ds, "CODIGO_FAVORECIDO").OldValue());
    if (novo == antigo)
        return;
    // The approval is read from the table, not from the row, which may have been loaded before
    // someone approved the title.
    const QVariant situacao = BuscaValor(QStringLiteral("KEPRA_FIN.TITULO_PAGAR"), QStringLiteral("SITUACAO_APROVACAO"),
                                         QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
                                         campo(ds, "SEQUENCIAL_TITULO_PAGAR").Value());
    if (situacao.toString() == QLatin1String("A"))
        recusa(QStringLiteral("Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso necessário "
                              "desfaça o processo de aprovação!"),
               MsgType::Error);
}

// ---------------------------------------------------------------- edit, delete, save

void RegrasTituloPagar::Altera() { lista_.Q_TituloPagar->Edit(); }

// Brings the row up to date with the table when an edit starts: approval and due date may have
// changed since the list was opened. retomaEdicao suppresses it, because after a failed save the
// stored due date would overwrite the one the user typed.
void RegrasTituloPagar::depoisDeEditar(db::Dataset& ds)
{
    if (retomandoEdicao_)
        return;
    desvincularNotas_ = false;
    if (lista_.F_Titulo_Pagar_Detalhe)
        lista_.F_Titulo_Pagar_Detalhe->OpcoesDeOrigem();
    db::Query atual;
    atual.SetSQLText(QStringLiteral(
        "SELECT SITUACAO_APROVACAO,\n"
        "       DECODE(SITUACAO_APROVACAO, 'N', 'Pendente', 'V', 'Vistado', 'A', 'Aprovado', 'R', 'Não Aprovado') SITUACAO,\n"
        "       DATA_VENCIMENTO FROM KEPRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"));
    atual.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(campo(ds, "SEQUENCIAL_TITULO_PAGAR").AsFloat());
    atual.Open();
    // With no stored title under this key there is nothing to refresh, and the row keeps its
    // values.
    if (atual.IsEmpty())
        return;
    campo(ds, "SITUACAO_APROVACAO").SetValue(atual.Fields(0).Value());
    campo(ds, "SITUACAO").SetValue(atual.Fields(1).Value());
    if (atual.Fields(2).AsDate() != data(ds, "DATA_VENCIMENTO"))
        campo(ds, "DATA_VENCIMENTO").SetValue(atual.Fields(2).Value());
}

void RegrasTituloPagar::verificaExclusao(db::Dataset& ds)
{
    // The origin test holds once the window has been shown, v_origem being "O" before that. The
    // separate test for an empty origin is needed because contains() is true for an empty string,
    // which would refuse a title without origin.
    if (lista_.v_origem != QLatin1String("O") && QStringLiteral("MTAO").contains(texto(ds, "ORIGEM")) &&
        !texto(ds, "ORIGEM").isEmpty())
        recusa(QStringLiteral("Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, "
                              "Adiantamentos e Conversão por suas respectivas Telas!"),
               MsgType::Information);
    if (ConfigKepra(QStringLiteral("APROVACAO_PAGAMENTO")).toInt() != 1)
        return;
    static const struct {
        const char* tipo;
        const char* mensagem;
    } kAprovacoes[] = {
        {"A", "Atenção! Não é permitido excluir um título já aprovado!"},
        {"V", "Atenção! Não é permitido excluir um título já vistado!"},
        {"R", "Atenção! Não é permitido excluir um título reprovado!"},
    };
    // One row of the kind in TITULO_PAGAR_APROVACAO is enough to refuse. The kinds are tried in
    // this order, so a title with both "A" and "V" rows gets the message for approved.
    for (const auto& a : kAprovacoes) {
        const int n = contagem(QStringLiteral("SELECT COUNT(*) FROM KEPRA_FIN.TITULO_PAGAR_APROVACAO\n"
                                              " WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE AND TIPO = :TIPO"),
                               [&](db::Query& q) {
                                   q.ParamByName(QStringLiteral("CHAVE"))
                                       .SetAsFloat(campo(ds, "SEQUENCIAL_TITULO_PAGAR").AsFloat());
                                   q.ParamByName(QStringLiteral("TIPO")).SetAsString(QString::fromLatin1(a.tipo));
                               });
        if (n > 0)
            recusa(QString::fromUtf8(a.mensagem), MsgType::Information);
    }
}

void RegrasTituloPagar::Exclui()
{
    db::Query* q = lista_.Q_TituloPagar;
    // Checked before the unit of work starts, so a refusal leaves neither a transaction nor a
    // pending deletion.
    verificaExclusao(*q);
    db::UnitOfWork unidade(db::Database::require(q->DatabaseName()), db::UnitOfWork::Mode::ReadWrite,
                           QStringLiteral("kf_exclui_titulo_pagar"));
    // The deletion and its audit text go into one unit. On failure CancelUpdates brings the row
    // back to the list; the cache is confirmed after the commit and not before, since until then
    // the deletion can still fail.
    try {
        q->Delete();
        q->ApplyUpdates();
        Registra_Log_Kepra(lista_.Log_Kepra, QStringLiteral("Exclusão"), lista_.objectName());
        unidade.commit();
    } catch (...) {
        q->CancelUpdates();
        throw;
    }
    q->CommitUpdates();
}

// Grava leaves the title out of edit after a successful save; Gravar puts it back into edit, which
// runs the after-edit rules and reads the stored approval and due date.
void RegrasTituloPagar::Grava() { grava(false); }

void RegrasTituloPagar::Gravar() { grava(true); }

// Adds work to be done inside the save's transaction, after the title is written and before the
// commit, in the order added; a step that throws undoes the save. Add it during the post: aplica
// empties the list just before posting an open edit.
void RegrasTituloPagar::AposAplicar(std::function<void()> passo) { aposAplicar_.push_back(std::move(passo)); }

void RegrasTituloPagar::grava(bool editaDeNovo)
{
    try {
        aplica();
    } catch (...) {
        retomaEdicao();
        throw;
    }
    if (editaDeNovo)
        lista_.Q_TituloPagar->Edit();
}

void RegrasTituloPagar::retomaEdicao()
{
    // A save that fails leaves the title in edit with the user's values, its
    // updates (and a pending invoice unlink) still pending, and the error goes
    // on to the caller. That edit resumes the one the save ended: the
    // after-edit rules, which read the stored title again, do not run.
    db::Query* q = lista_.Q_TituloPagar;
    // A post refused by a rule leaves the dataset in edit, and there is nothing to resume. Browse
    // state means that the post went through and a later step failed.
    if (!q->Active() || q->State() != db::DataSetState::Browse)
        return;
    retomandoEdicao_ = true;
    // The guard lowers the flag even if Edit throws; left up, it would switch off the after-edit
    // rules for later edits.
    auto fim = qScopeGuard([this] { retomandoEdicao_ = false; });
    q->Edit();
}

void RegrasTituloPagar::aplica()
{
    db::Query* q = lista_.Q_TituloPagar;
    // Must be read before CheckBrowseMode, which ends the edit and with it the state.
    const bool alteracao = q->State() == db::DataSetState::Edit;
    // What an earlier post asked for stays only while its change is still in
    // the cache (a failed save tried again); a new post asks afresh.
    if (q->State() != db::DataSetState::Browse || !q->UpdatesPending())
        aposAplicar_.clear();
    // A save that unlinks the invoices stores the title without one, and the
    // row says so from its post on (the update does not write the column):
    // neither this save's after-post work nor a later save takes the
    // invoice for still linked. A failed save keeps it with the edit.
    if (desvincularNotas_ && editando(*q))
        campo(*q, "SEQUENCIAL_NOTA_ENTRADA").Clear();
    // Ends the edit, so the before-post rules and their messages run here, before the unit of work
    // exists: no transaction waits for the user to answer.
    q->CheckBrowseMode();
    const QVariant chave = campo(*q, "SEQUENCIAL_TITULO_PAGAR").Value();
    {
        db::UnitOfWork unidade(db::Database::require(q->DatabaseName()), db::UnitOfWork::Mode::ReadWrite,
                               QStringLiteral("kf_grava_titulo_pagar"));
        // The title is written first, so that the unlink and the after-post steps find it in the
        // table, even a new one.
        q->ApplyUpdates();
        if (desvincularNotas_)
            desvinculaNotas(chave);
        // The list is emptied before the first step runs, so these steps are not repeated by a
        // later save, and a step that adds another does not alter the list being walked.
        for (const auto& passo : std::exchange(aposAplicar_, {}))
            passo();
        if (alteracao)
            Registra_Log_Kepra(lista_.Log_Kepra, QStringLiteral("Alteração"), lista_.objectName());
        unidade.commit();
    }
    // After the commit, so a failure further up leaves the updates pending for another try. The
    // unlink flag is lowered here for the same reason: a failed save still owes the unlink.
    q->CommitUpdates();
    desvincularNotas_ = false;
}

bool RegrasTituloPagar::auditoriaAtiva() const { return ConfigKepra(QStringLiteral("ATIVA_LOG_AUDITORIA")).toInt() == 1; }

void RegrasTituloPagar::Registra_Log_Kepra(const QString& descricao, const QString& acao, const QString& form)
{
    if (auditoriaAtiva() && !descricao.isEmpty()) {
        // A unit of its own inside the caller's: if the insert fails, this part is undone and the
        // title's save or deletion goes on.
        db::UnitOfWork auditoria(db::Database::require(lista_.Q_TituloPagar->DatabaseName()),
                                 db::UnitOfWork::Mode::ReadWrite, QStringLiteral("kf_log_kepra"));
        try {
            db::Query ins;
            ins.SetSQLText(QStringLiteral("INSERT INTO KEPRA.LOG_KEPRA (USUARIO, DATA, FORM, ACTION, OBSERVACAO)\n"
                                          "VALUES (:USUARIO, SYSDATE, :FORM, :ACAO, :OBSERVACAO)"));
            ins.ParamByName(QStringLiteral("USUARIO")).SetAsString(UsuarioBanco());
            ins.ParamByName(QStringLiteral("FORM")).SetAsString(form);
            ins.ParamByName(QStringLiteral("ACAO")).SetAsString(acao);
            ins.ParamByName(QStringLiteral("OBSERVACAO")).SetAsString(descricao);
            ins.ExecSQL();
            auditoria.commit();
        } catch (const std::exception&) {
            // The audit row never fails its save: its savepoint is rolled back.
        }
    }
    // Cleared even when nothing was recorded, or the text would be logged with the next operation.
    // It must stay last: the callers here pass this same string as `descricao`, by reference.
    lista_.Log_Kepra.clear();
}

// ---------------------------------------------------------------- amount exits

void RegrasTituloPagar::SaiMultaPercentual()
{
    db::Query& q = *lista_.Q_TituloPagar;
    // A percentage of 0 or less returns at once, so a fine typed as an amount is kept and the net
    // value is not recalculated.
    if (!editando(q) || unidades(texto(q, "JUROS_MULTA"), 4) <= 0)
        return;
    // For example 1500,00 at 2 %: 150000 cents give 3000, so MULTA becomes 30,00.
    campo(q, "MULTA").SetValue(TextoCentavos(percentualDe(centavos(q, "VALOR"), texto(q, "JUROS_MULTA"))));
    Calcula_Valor_Liquido();
}

void RegrasTituloPagar::SaiMoraPercentual()
{
    db::Query& q = *lista_.Q_TituloPagar;
    if (!editando(q))
        return;
    // Daily interest and fixed interest exclude each other, and the one just left wins. The
    // percentage is turned into an amount first, because the next test must see the new
    // MORA_DIARIA: 1000,00 at 0,03 % gives 0,30, and that clears VALOR_JUROS.
    if (unidades(texto(q, "JUROS_MORA"), 4) > 0)
        campo(q, "MORA_DIARIA").SetValue(TextoCentavos(percentualDe(centavos(q, "VALOR"), texto(q, "JUROS_MORA"))));
    if (centavos(q, "MORA_DIARIA") != 0 && centavos(q, "VALOR_JUROS") != 0)
        campo(q, "VALOR_JUROS").SetValue(0);
    Calcula_Valor_Liquido();
}

void RegrasTituloPagar::SaiValorJuros()
{
    db::Query& q = *lista_.Q_TituloPagar;
    if (!editando(q))
        return;
    // The mirror of SaiMoraPercentual. The percentage goes to 0 too, or leaving its field again
    // would recreate the daily amount and clear the fixed one.
    if (centavos(q, "VALOR_JUROS") != 0 && centavos(q, "MORA_DIARIA") != 0) {
        campo(q, "MORA_DIARIA").SetValue(0);
        campo(q, "JUROS_MORA").SetValue(0);
    }
    Calcula_Valor_Liquido();
}

void RegrasTituloPagar::SaiDescontoDiario()
{
    db::Query& q = *lista_.Q_TituloPagar;
    if (!editando(q))
        return;
    // A daily discount replaces the single one. The limit date goes with it, since it has no
    // meaning without a discount.
    if (centavos(q, "DESCONTO_DIARIO") > 0 && centavos(q, "DESCONTO") > 0) {
        campo(q, "DESCONTO").SetValue(0);
        campo(q, "DATA_DESCONTO").Clear();
    }
    Calcula_Valor_Liquido();
}

bool RegrasTituloPagar::SaiDataDesconto()
{
    db::Query& q = *lista_.Q_TituloPagar;
    const QDate vencimento = data(q, "DATA_VENCIMENTO"), desconto = data(q, "DATA_DESCONTO");
    // In this method `recusa` is a flag, not the function above. A discount date equal to the due
    // date is accepted, and so is a missing date on either side.
    const bool recusa = vencimento.isValid() && desconto.isValid() && vencimento < desconto;
    if (recusa) {
        MessageDlg(QStringLiteral("ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento "
                                  "do Título!"),
                   MsgType::Information, mbOK);
        campo(q, "DATA_DESCONTO").Clear();
    }
    // Recalculated after a refusal as well, since clearing the date may change the net value.
    Calcula_Valor_Liquido();
    return !recusa;
}

void RegrasTituloPagar::Calcula_Valor_Liquido()
{
    db::Query& q = *lista_.Q_TituloPagar;
    if (!editando(q))
        return;
    // The two values have different sources: the updated value is computed in the database from
    // the key alone, while the net value is computed here from the row with the user's unsaved
    // changes.
    db::Query atualizado;
    atualizado.SetSQLText(QStringLiteral(
        "SELECT KEPRA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(:CHAVE, TRUNC(SYSDATE)) VALOR_ATUALIZADO FROM DUAL"));
    atualizado.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(campo(q, "SEQUENCIAL_TITULO_PAGAR").AsFloat());
    atualizado.Open();
    campo(q, "VALOR_ATUALIZADO").SetValue(atualizado.Fields(0).Value());
    campo(q, "VALOR_LIQUIDO").SetValue(TextoCentavos(ValorLiquidoTitulo(ValoresDoRegistro(q), Hoje())));
}

// ---------------------------------------------------------------- origin and links

bool RegrasTituloPagar::MudaOrigem(const QString& origem, const QString& anterior)
{
    db::Query* q = lista_.Q_TituloPagar;
    // The position in kOrigens decides: M, T and A (0 to 2) keep the invoices, while D, P, C, O
    // and L (3 to 7) give them up. An unknown origin gives -1 and is treated like the first group.
    const qsizetype indice = kOrigens.indexOf(origem);
    const QVariant chave = campo(*q, "SEQUENCIAL_TITULO_PAGAR").Value();
    // A link may be on the row or in VENCIMENTOS_NOTA; the table is queried when the row has none.
    const bool comNotas =
        !campo(*q, "SEQUENCIAL_NOTA_ENTRADA").IsNull() ||
        contagem(QStringLiteral("SELECT COUNT(*) FROM KEPRA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"),
                 [&](db::Query& c) { c.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(chave.toDouble()); }) > 0;
    // Must come before the flag is raised: starting an edit runs depoisDeEditar, which lowers
    // desvincularNotas_ and would cancel the unlink.
    if (!editando(*q))
        q->Edit();
    if (indice > 2 && comNotas) {
        if (MessageDlg(QStringLiteral("As notas relacionadas ao título serão excluidas!\rConfirma a exclusão?"),
                       MsgType::Warning, mbYes | mbNo) != mrYes) {
            campo(*q, "ORIGEM").SetValue(anterior);
            return false;
        }
        // Nothing is deleted yet. The flag makes aplica unlink the invoices in the same
        // transaction as the title, so giving up the edit leaves them in place.
        desvincularNotas_ = true;
    }
    campo(*q, "ORIGEM").SetValue(origem);
    return true;
}

// Called from aplica within its unit of work, so the column and the instalment rows change
// together with the title or not at all.
void RegrasTituloPagar::desvinculaNotas(const QVariant& chave)
{
    db::Query u;
    u.SetSQLText(QStringLiteral(
        "UPDATE KEPRA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"));
    u.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(chave.toDouble());
    u.ExecSQL();
    db::Query d;
    d.SetSQLText(QStringLiteral("DELETE FROM KEPRA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"));
    d.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(chave.toDouble());
    d.ExecSQL();
}

bool RegrasTituloPagar::SaiFavorecido()
{
    db::Query* t = lista_.Q_TituloPagar;
    // No favoured party is a valid choice: the field may be left, and the columns stay as they
    // are. Unlike SaiEspecie this method does not test the state, so the title must already be in
    // edit.
    if (campo(*t, "CODIGO_FAVORECIDO").AsFloat() == 0)
        return true;
    db::Query q;
    q.SetSQLText(QStringLiteral(
        "SELECT FV.RAZAO_SOCIAL, FV.CGC, CCE.CODIGO_BANCO, B.NOME, CCE.AGENCIA, CCE.DIGITO_AGENCIA,\n"
        "       CCE.CONTA, CCE.DIGITO_CONTA, CCE.TIPO_PESSOA TIPO_PESSOA_FAVORECIDO\n"
        "  FROM KEPRA_MAT.FORNECEDOR FV\n"
        " INNER JOIN KEPRA_FIN.CONTA_CORRENTE_ENTIDADE CCE ON CCE.ID_ENTIDADE_FAVORECIDO = FV.ID_ENTIDADE\n"
        " INNER JOIN KEPRA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CCE.ID_ENTIDADE AND F.CODIGO_FORNECEDOR = :FORNECEDOR\n"
        "  LEFT JOIN KEPRA_FIN.BANCO B ON B.CODIGO_BANCO = CCE.CODIGO_BANCO\n"
        " WHERE FV.CODIGO_FORNECEDOR = :FAVORECIDO\n"
        " ORDER BY CCE.ID_CONTA_CORRENTE_ENTIDADE"));
    q.ParamByName(QStringLiteral("FORNECEDOR")).SetAsFloat(campo(*t, "CODIGO_FORNECEDOR").AsFloat());
    q.ParamByName(QStringLiteral("FAVORECIDO")).SetAsFloat(campo(*t, "CODIGO_FAVORECIDO").AsFloat());
    q.Open();
    // Empty also when the party exists but this supplier has no account registered for it, since
    // the joins require one. The code itself stays for the user to correct; what was derived from
    // it goes.
    if (q.IsEmpty()) {
        for (const char* c : kColunasFavorecido)
            campo(*t, c).Clear();
        for (const char* c : kColunasCCE)
            campo(*t, c).Clear();
        MessageDlg(QStringLiteral("Favorecido inválido, ou não ativo no Sistema!"), MsgType::Warning, mbOK);
        return false;
    }
    // Reads from the first row, the account with the lowest id; further accounts are ignored. The
    // LEFT JOIN keeps an account whose bank has no row in BANCO.
    const auto v = [&q](const char* c) { return q.FieldByName(QString::fromLatin1(c)).AsString(); };
    campo(*t, "RAZAO_FAVORECIDO").SetValue(v("RAZAO_SOCIAL"));
    campo(*t, "CGC_FAVORECIDO").SetValue(v("CGC"));
    campo(*t, "BANCO_FAV").SetValue(v("CODIGO_BANCO") + QLatin1Char('-') + v("NOME"));
    campo(*t, "CODIGO_AGENCIA_FAV").SetValue(v("AGENCIA") + QLatin1Char('-') + v("DIGITO_AGENCIA"));
    campo(*t, "CONTA_CORRENTE_FAV").SetValue(v("CONTA") + QLatin1Char('-') + v("DIGITO_CONTA"));
    campo(*t, "CODIGO_BANCO_FAVORECIDO_CCE").SetValue(v("CODIGO_BANCO"));
    campo(*t, "TIPO_PESSOA_FAVORECIDO_CCE").SetValue(v("TIPO_PESSOA_FAVORECIDO"));
    campo(*t, "CONTA_FAVORECIDO_CCE").SetValue(v("CONTA"));
    campo(*t, "DIGITO_CONTA_FAVORECIDO_CCE").SetValue(v("DIGITO_CONTA"));
    campo(*t, "AGENCIA_FAVORECIDO_CCE").SetValue(v("AGENCIA"));
    campo(*t, "DIGITO_AGENCIA_CCE").SetValue(v("DIGITO_AGENCIA"));
    return true;
}

bool RegrasTituloPagar::SaiEspecie()
{
    db::Query* t = lista_.Q_TituloPagar;
    if (!editando(*t))
        return true;
    db::Query q;
    q.SetSQLText(QStringLiteral(
        "SELECT E.DESCRICAO FROM KEPRA_FIN.ESPECIE_TITULO E\n"
        " WHERE E.CODIGO_ESPECIE = :CODIGO\n"
        "   AND EXISTS (SELECT 1 FROM KEPRA_FIN.ESPECIE_TITULO_USUARIO U\n"
        "                WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = :USUARIO)"));
    q.ParamByName(QStringLiteral("CODIGO")).SetAsString(texto(*t, "CODIGO_ESPECIE").trimmed());
    q.ParamByName(QStringLiteral("USUARIO")).SetAsString(usuarioMaiusculo());
    q.Open();
    // One query tests both that the code exists and that the user may use it. A species with an
    // empty description is treated as not found.
    const QString descricao = q.IsEmpty() ? QString() : q.Fields(0).AsString();
    if (!descricao.isEmpty()) {
        campo(*t, "DESCRICAO_ESPECIE_TITULO").SetValue(descricao);
        return true;
    }
    MessageDlg(QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"),
               MsgType::Information, mbOK);
    // The code is cleared together with its description, so the refused species does not remain in
    // the row. The key is left for buscaEspecie to set at the post.
    campo(*t, "CODIGO_ESPECIE").Clear();
    campo(*t, "DESCRICAO_ESPECIE_TITULO").Clear();
    return false;
}

bool RegrasTituloPagar::SaiFornecedor()
{
    db::Query* t = lista_.Q_TituloPagar;
    if (!editando(*t) || texto(*t, "CODIGO_FORNECEDOR").isEmpty())
        return true;
    db::Query q;
    q.SetSQLText(QStringLiteral(
        "SELECT RAZAO_SOCIAL, CGC, KEPRA_MAT.SITUACAO_FORNECEDOR(CODIGO_FORNECEDOR) SITUACAO_FORNECEDOR,\n"
        "       TIPO_PESSOA, ID_ENTIDADE\n"
        "  FROM KEPRA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :CODIGO AND SITUACAO = 'A'"));
    q.ParamByName(QStringLiteral("CODIGO")).SetAsFloat(campo(*t, "CODIGO_FORNECEDOR").AsFloat());
    q.Open();
    // Not an error at this point: the field may be left with the name cleared, and exigeFornecedor
    // refuses the save.
    if (q.IsEmpty()) {
        campo(*t, "RAZAO_SOCIAL_FORNECEDOR").Clear();
        return true;
    }
    // The supplier's data is filled in before the two refusals below, so after a false return the
    // row already shows whom the message is about.
    campo(*t, "RAZAO_SOCIAL_FORNECEDOR").SetValue(q.Fields(0).Value());
    campo(*t, "CGC_FORNECEDOR").SetValue(q.Fields(1).Value());
    campo(*t, "TIPO_PESSOA_FORNECEDOR").SetValue(q.Fields(3).Value());
    if (!q.Fields(4).IsNull() && EntidadeAtiva(q.Fields(4).AsFloat()) != 1) {
        MessageDlg(QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de "
                                  "Entidades! "),
                   MsgType::Error, mbOK);
        return false;
    }
    // The blocked state comes from a database function, apart from the SITUACAO column that the
    // query filters by: a supplier can be active there and still be blocked.
    if (q.Fields(2).AsString() == QLatin1String("B")) {
        MessageBox(QStringLiteral("Não é possível realizar esta operação com um fornecedor bloqueado"),
                   QStringLiteral("Fornecedor bloqueado"), MsgType::Warning, mbOK);
        return false;
    }
    return true;
}

} // namespace kf::payables
