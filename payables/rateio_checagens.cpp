// The posting checks of a payable title's cost lines (see the header).
#include "payables/rateio_checagens.h"

#include "core/db/query.h"
#include "core/routines/database_routines.h"
#include "payables/gera_custo.h"

#include <QCoreApplication>

namespace kf::payables {

namespace {

// The context string is part of the translation key: changing it, or changing a message, loses the
// existing translation and the source text is shown instead.
QString tr(const char* texto) { return QCoreApplication::translate("kf::payables::Rateio", texto); }

// A count (or any single number) of a statement over the line's values.
qint64 conta(const char* sql, const LinhaCusto& l)
{
    db::Query q;
    // The statement goes through fromLatin1, so its text must stay plain ASCII; an accented letter
    // in this source would reach the database garbled.
    q.SetSQLText(QString::fromLatin1(sql));
    // Binding goes through FindParam, so each statement names just the parameters it needs and the
    // others are skipped. A parameter that is not in the list below would stay unbound.
    const auto liga = [&q](const char* nome, const QVariant& v) {
        if (db::Param* p = q.GetParams().FindParam(QString::fromLatin1(nome)))
            p->SetValue(v);
    };
    liga("empenho", l.empenho);
    // A line without a cost object is compared as object 0 rather than NULL. Checks for which a
    // missing object is acceptable must therefore return before they count.
    liga("objeto", l.objeto.isNull() ? QVariant(qint64(0)) : l.objeto);
    liga("empresa", l.empresa);
    liga("usuario", UsuarioBanco());
    liga("chave", l.chaveTitulo);
    q.Open();
    return q.Fields(0).AsLargeInt();
}

// For fixed texts. A message with a value to fill in is built at the refusal itself, as
// prazoMinimo does, because the translation has to come before the arg call.
std::optional<RecusaCusto> recusa(MsgType tipo, const char* texto) { return RecusaCusto{tipo, tr(texto)}; }

// The user's cost objects with the account's links (outer), for the unified chart.
#define OBJETOS_DO_USUARIO_UNIFICADO                                                            \
    "SELECT COUNT(*) FROM KEPRA_GER.OBJETO_CUSTO O\n"                                            \
    " INNER JOIN KEPRA_GER.OBJETO_CUSTO_FUNCIONARIO C ON C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n" \
    " INNER JOIN KEPRA_RH.FUNCIONARIO F ON F.ID_FUNCIONARIO = C.CODIGO_FUNCIONARIO\n"           \
    " LEFT JOIN KEPRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO E ON E.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n" \
    " LEFT JOIN KEPRA_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = E.CODIGO_CONTA_CONTABIL\n" \
    " LEFT JOIN KEPRA_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = CC.CONTA\n"                          \
    " WHERE F.USERNAME = :usuario AND O.ATIVO = 1 AND NVL(EM.CODIGO_EMPENHO, :empenho) = :empenho"

// The user's right to the empenho is derived from cost objects: there is no direct link between
// user and empenho. In the classic chart the user needs at least one object tied to the empenho in
// the line's company; metodoC skips the check.
std::optional<RecusaCusto> empenhoDoUsuario(LinhaCusto& l)
{
    if (l.metodoC)
        return std::nullopt;
    if (!l.unificado) {
        if (conta("SELECT COUNT(*) FROM KEPRA_GER.OBJETO_CUSTO_FUNCIONARIO O\n"
                  " INNER JOIN KEPRA_GER.EMPENHO_CONTA E ON E.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
                  " INNER JOIN KEPRA_GER.EMPENHO P ON P.CODIGO_EMPENHO = E.CODIGO_EMPENHO\n"
                  " INNER JOIN KEPRA_RH.FUNCIONARIO F ON F.ID_FUNCIONARIO = O.CODIGO_FUNCIONARIO\n"
                  " WHERE E.CODIGO_EMPRESA = :empresa AND F.USERNAME = :usuario AND E.CODIGO_EMPENHO = :empenho",
                  l) == 0)
            return recusa(MsgType::Warning, "Empenho Inexistente ou não permitido para o usuário!");
        return std::nullopt;
    }
    // With zero or one linked object the user's right is not counted here. Above that, one active
    // object of the user is enough, and an object with no linked account counts too, because NVL
    // replaces its missing empenho with the one asked for. A null empenho makes that comparison
    // unknown, so the count is 0 and the line is refused.
    if (l.possuiObjetoCusto > 1 && conta(OBJETOS_DO_USUARIO_UNIFICADO, l) == 0)
        return recusa(MsgType::Warning, "Conta Contábil Inexistente ou não permitida para o usuário!");
    return std::nullopt;
}

// Narrows the previous check from any object of the user to the one on the line. A missing object
// passes here; whether the line may go without one is left to empenhoDoObjeto and regrasDaConta.
std::optional<RecusaCusto> objetoDoUsuario(LinhaCusto& l)
{
    if (l.metodoC || l.objeto.isNull())
        return std::nullopt;
    if (!l.unificado) {
        if (conta("SELECT COUNT(*) FROM KEPRA_GER.OBJETO_CUSTO O\n"
                  " INNER JOIN KEPRA_GER.OBJETO_CUSTO_FUNCIONARIO C ON C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
                  " INNER JOIN KEPRA_RH.FUNCIONARIO F ON F.ID_FUNCIONARIO = C.CODIGO_FUNCIONARIO\n"
                  " INNER JOIN KEPRA_GER.EMPENHO_CONTA E ON E.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
                  " WHERE F.USERNAME = :usuario AND O.CODIGO_OBJETO_CUSTO = :objeto\n"
                  "   AND E.CODIGO_EMPENHO = :empenho AND E.CODIGO_EMPRESA = :empresa",
                  l) == 0)
            return recusa(MsgType::Warning, "Objeto Custo Inexistente ou não permitido para o usuário!");
        return std::nullopt;
    }
    // The object condition is glued to the macro as a string literal, which works because the
    // macro ends inside its WHERE clause. A GROUP BY, or an OR without parentheses, at the macro's
    // end would break this statement or change its meaning.
    if (l.possuiObjetoCusto > 1 && conta(OBJETOS_DO_USUARIO_UNIFICADO " AND O.CODIGO_OBJETO_CUSTO = :objeto", l) == 0)
        return recusa(MsgType::Warning, "Objeto Custo não permitido para o usuário ou Objeto de Custo não configurado "
                                        "para a conta, verifique no Plano de Contas Unificado, aba Objeto Custo!");
    return std::nullopt;
}

// Tests the pair of empenho and object without regard to the user, so metodoC does not skip it. It
// has no early return for a missing object: in the classic chart such a line is counted as object
// 0.
std::optional<RecusaCusto> empenhoDoObjeto(LinhaCusto& l)
{
    // The classic chart also demands an active empenho with TIPO_EMPENHO_FINANCEIRO 1. For the
    // unified chart the similar conditions are in regrasDaConta.
    if (!l.unificado) {
        if (conta("SELECT COUNT(*) FROM KEPRA_GER.EMPENHO_CONTA EC\n"
                  " INNER JOIN KEPRA_GER.EMPENHO E ON E.CODIGO_EMPENHO = EC.CODIGO_EMPENHO\n"
                  " WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND EC.CODIGO_EMPENHO = :empenho\n"
                  "   AND EC.CODIGO_EMPRESA = :empresa AND EC.CODIGO_OBJETO_CUSTO = :objeto",
                  l) == 0)
            return recusa(MsgType::Warning, "Empenho não cadastrado ou não permitido para o objeto de custo!");
        return std::nullopt;
    }
    if (l.possuiObjetoCusto > 1 &&
        conta("SELECT COUNT(*) FROM KEPRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO E\n"
              " INNER JOIN KEPRA_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = E.CODIGO_CONTA_CONTABIL\n"
              " INNER JOIN KEPRA_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = CC.CONTA\n"
              " WHERE E.CODIGO_OBJETO_CUSTO = :objeto AND EM.CODIGO_EMPENHO = :empenho",
              l) == 0)
        return recusa(MsgType::Warning, "Conta Contábil não cadastrada ou não permitida para o objeto de custo!");
    return std::nullopt;
}

// Joins user, object, empenho and company in one count, much like objetoDoUsuario, but without the
// metodoC exemption: a line that skipped the earlier check still has to pass here when it carries
// an object.
std::optional<RecusaCusto> objetoComEmpenho(LinhaCusto& l)
{
    if (l.objeto.isNull())
        return std::nullopt;
    const char* texto = "Objeto Custo não cadastrado ou não permitido para o usuário!";
    if (!l.unificado) {
        if (conta("SELECT COUNT(*) FROM KEPRA_GER.OBJETO_CUSTO O\n"
                  " INNER JOIN KEPRA_GER.OBJETO_CUSTO_FUNCIONARIO C ON C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
                  " INNER JOIN KEPRA_GER.EMPENHO_CONTA E ON E.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
                  " INNER JOIN KEPRA_RH.FUNCIONARIO F ON F.ID_FUNCIONARIO = C.CODIGO_FUNCIONARIO\n"
                  " WHERE E.CODIGO_EMPENHO = :empenho AND E.CODIGO_EMPRESA = :empresa\n"
                  "   AND C.CODIGO_OBJETO_CUSTO = :objeto AND F.USERNAME = :usuario",
                  l) == 0)
            return recusa(MsgType::Warning, texto);
        return std::nullopt;
    }
    if (l.possuiObjetoCusto > 1 && conta(OBJETOS_DO_USUARIO_UNIFICADO " AND O.CODIGO_OBJETO_CUSTO = :objeto", l) == 0)
        return recusa(MsgType::Warning, texto);
    return std::nullopt;
}

// Applies to both charts and ignores metodoC. A null empenho matches no row, so a line without one
// is refused here at the latest.
std::optional<RecusaCusto> grupoDoEmpenho(LinhaCusto& l)
{
    if (conta("SELECT COUNT(*) FROM KEPRA_GER.EMPENHO E\n"
              " INNER JOIN KEPRA_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO\n"
              " WHERE E.CODIGO_EMPENHO = :empenho AND G.TIPO IN ('D', 'I')",
              l) == 0)
        return recusa(MsgType::Error,
                      "O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !");
    return std::nullopt;
}

// The days from issue to due date must reach a minimum. With 10 days and a company minimum of 15
// the line is refused unless a release exists; if the empenho has its own minimum of 7, that
// replaces the 15 and the line passes. Exactly the minimum is enough.
std::optional<RecusaCusto> prazoMinimo(LinhaCusto& l)
{
    db::Query prazo;
    prazo.SetSQLText(QStringLiteral(
        "SELECT NVL(P.DIAS_MINIMO_VENCIMENTO, 0) MINIMO, TRUNC(T.DATA_VENCIMENTO) - TRUNC(T.DATA_EMISSAO) DIAS,\n"
        "       T.DATA_BAIXA, T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.CODIGO_FORNECEDOR, T.CODIGO_EMPRESA\n"
        "  FROM KEPRA_FIN.TITULO_PAGAR T\n"
        "  LEFT JOIN KEPRA_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL\n"
        " WHERE T.SEQUENCIAL_TITULO_PAGAR = :chave"));
    prazo.ParamByName(QStringLiteral("chave")).SetAsInteger(l.chaveTitulo);
    prazo.Open();
    if (prazo.IsEmpty())
        return std::nullopt;
    const qint64 dias = prazo.FieldByName(QStringLiteral("DIAS")).AsLargeInt();
    // A settled title, one with DATA_BAIXA filled, drops the company's minimum to 0. The empenho's
    // own minimum, read next, still applies to it.
    qint64 minimo = prazo.FieldByName(QStringLiteral("DATA_BAIXA")).IsNull()
                        ? prazo.FieldByName(QStringLiteral("MINIMO")).AsLargeInt()
                        : 0;
    // MIN yields one row even when nothing matches, and NVL turns that into -1. This keeps "no
    // setting" apart from a configured 0, which replaces the company's minimum and so switches the
    // check off.
    const qint64 doEmpenho = conta("SELECT NVL(MIN(E.DIAS_MINIMO_VENCIMENTO), -1) FROM KEPRA_FIN.PARAMETROS_EMPENHO E\n"
                                   " INNER JOIN KEPRA_FIN.TITULO_PAGAR T ON T.CODIGO_EMPRESA = E.CODIGO_EMPRESA\n"
                                   " WHERE T.SEQUENCIAL_TITULO_PAGAR = :chave AND E.CODIGO_EMPENHO = :empenho",
                                   l);
    if (doEmpenho >= 0)
        minimo = doEmpenho;
    if (minimo <= 0 || dias >= minimo)
        return std::nullopt;
    const auto campo = [&prazo](const char* c) { return prazo.FieldByName(QString::fromLatin1(c)); };
    // The release is looked up last, after the term has proved too short. Any nonzero answer lets
    // the line through.
    if (LiberacaoVencimentoPagar(campo("CODIGO_EMPRESA").AsFloat(), campo("CODIGO_FORNECEDOR").AsFloat(),
                                 campo("NUMERO_TITULO").AsString(), UsuarioBanco().trimmed().toUpper(),
                                 campo("DATA_VENCIMENTO").AsDateTime()) != 0)
        return std::nullopt;
    return RecusaCusto{MsgType::Information, tr("O prazo de vencimento deve ser maior que %1 dias!").arg(minimo)};
}

// Besides checking, this writes to the line: possuiObjetoCusto is refreshed from the account, and
// limpaObjeto may be set. The checks placed before it in the list work with the possuiObjetoCusto
// the caller supplied.
std::optional<RecusaCusto> regrasDaConta(LinhaCusto& l)
{
    if (!l.unificado)
        return std::nullopt;
    const ContaDoEmpenho c = LeContaDoEmpenho(l.empenho, l.empresa);
    l.possuiObjetoCusto = c.possuiObjetoCusto;
    // An account with linked cost objects takes one of them: a line without
    // a cost object is refused like one with an object of another account.
    if (c.possuiObjetoCusto >= 1) {
        bool ligado = false;
        if (!l.objeto.isNull()) {
            db::Query q;
            q.SetSQLText(QStringLiteral("SELECT COUNT(*) FROM KEPRA_GER.OBJETO_CUSTO O\n"
                                        " INNER JOIN KEPRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO E ON E.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
                                        " WHERE O.ATIVO = 1 AND O.CODIGO_OBJETO_CUSTO = :objeto AND E.CODIGO_CONTA_CONTABIL = :conta"));
            // This count cannot go through conta, which binds fields of the line: the account code
            // comes from the record just read.
            q.ParamByName(QStringLiteral("objeto")).SetValue(l.objeto);
            q.ParamByName(QStringLiteral("conta")).SetValue(c.codigoContaContabil);
            q.Open();
            ligado = q.Fields(0).AsLargeInt() > 0;
        }
        if (!ligado)
            return recusa(MsgType::Error, "Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ");
    }
    // The flag is set after the object was checked and before the account is, so a line refused
    // below can still carry it.
    if (c.possuiCentroCusto == 0)
        l.limpaObjeto = true;
    // The account must be a leaf, with no child accounts, belong to the company or to the one it
    // is a branch of, and have an active financial empenho in a group of type D or I.
    if (!l.empenho.isNull() &&
        conta("SELECT COUNT(*) FROM KEPRA_GER.EMPENHO E\n"
              " INNER JOIN KEPRA_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO\n"
              " INNER JOIN KEPRA_FIS.CONTA_CONTABIL CC ON CC.CONTA = E.CODIGO_EMPENHO\n"
              " WHERE E.CODIGO_EMPENHO = :empenho AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1\n"
              "   AND G.TIPO IN ('D', 'I') AND KEPRA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0\n"
              "   AND (CC.CODIGO_EMPRESA = :empresa OR CC.CODIGO_EMPRESA IN\n"
              "        (SELECT FI.CODIGO_EMPRESA FROM KEPRA_FIS.FILIAL FI WHERE FI.CODIGO_EMPRESA_FILIAL = :empresa))",
              l) == 0)
        return recusa(MsgType::Error, "Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário "
                                      "configurá-la no cadastro de Plano de Contas! ");
    return std::nullopt;
}

// Passing false for the last argument limits the lock to new lines and to changes of empenho or
// object; editing another field, such as the value, passes.
std::optional<RecusaCusto> notaEntrada(LinhaCusto& l)
{
    return TravaNotaEntrada(l.chaveTitulo, l.nova, l.empenhoOuObjetoMudou, false);
}

// Refuses nothing: it resolves the typed code to idHistorico. A blank code clears the id, so one
// left from an earlier code does not survive.
std::optional<RecusaCusto> historico(LinhaCusto& l)
{
    l.idHistorico = l.codigoHistorico.toString().trimmed().isEmpty()
                        ? QVariant()
                        : BuscaValor(QStringLiteral("KEPRA_FIS.HISTORICO"), QStringLiteral("ID_HISTORICO"),
                                     QStringLiteral("Codigo_Historico"), l.codigoHistorico);
    return std::nullopt;
}

} // namespace

const std::vector<ChecagemCusto>& ChecagensCusto()
{
    // Order matters, since the first refusal decides the message the user sees. regrasDaConta
    // changes possuiObjetoCusto, so moving it changes what the checks above it test. The history
    // lookup comes last and is reached by accepted lines alone.
    static const std::vector<ChecagemCusto> checagens = {
        {"empenho do usuario", empenhoDoUsuario}, {"objeto do usuario", objetoDoUsuario},
        {"empenho do objeto", empenhoDoObjeto},   {"objeto com o empenho", objetoComEmpenho},
        {"grupo do empenho", grupoDoEmpenho},     {"prazo minimo", prazoMinimo},
        {"regras da conta", regrasDaConta},       {"nota de entrada", notaEntrada},
        {"historico", historico},
    };
    return checagens;
}

std::optional<RecusaCusto> ChecaLinhaCusto(LinhaCusto& linha)
{
    // Stops at the first refusal, but changes made by earlier checks stay: a line refused by the
    // invoice lock may come back with possuiObjetoCusto and limpaObjeto already updated.
    for (const ChecagemCusto& c : ChecagensCusto())
        if (auto r = c.checa(linha))
            return r;
    return std::nullopt;
}

// Finds the account whose CONTA equals the empenho, in the company itself or in the one it is a
// branch of. If several match, the lowest CODIGO_CONTA_CONTABIL wins through the ORDER BY, as just
// the first row is read.
ContaDoEmpenho LeContaDoEmpenho(const QVariant& empenho, const QVariant& empresa)
{
    db::Query q;
    q.SetSQLText(QStringLiteral(
        "SELECT C.CODIGO_CONTA_CONTABIL, NVL(C.POSSUI_CENTRO_CUSTO, 0) POSSUI_CENTRO_CUSTO,\n"
        "       (SELECT COUNT(*) FROM KEPRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X\n"
        "         WHERE X.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL) POSSUI_OBJETO_CUSTO,\n"
        "       (SELECT MIN(X.CODIGO_OBJETO_CUSTO) FROM KEPRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X\n"
        "         WHERE X.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL) OBJETO\n"
        "  FROM KEPRA_FIS.CONTA_CONTABIL C\n"
        " WHERE C.CONTA = :empenho AND (C.CODIGO_EMPRESA = :empresa OR C.CODIGO_EMPRESA IN\n"
        "       (SELECT F.CODIGO_EMPRESA FROM KEPRA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :empresa))\n"
        " ORDER BY C.CODIGO_CONTA_CONTABIL"));
    q.ParamByName(QStringLiteral("empenho")).SetValue(empenho);
    q.ParamByName(QStringLiteral("empresa")).SetValue(empresa);
    q.Open();
    ContaDoEmpenho c;
    if (q.IsEmpty())
        return c;
    // Set once a row is found, so callers can tell a missing account from one that has no linked
    // objects.
    c.existe = true;
    c.possuiCentroCusto = q.FieldByName(QStringLiteral("POSSUI_CENTRO_CUSTO")).AsInteger();
    c.possuiObjetoCusto = q.FieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO")).AsInteger();
    c.codigoContaContabil = q.FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).Value();
    // With exactly one link, the MIN in the statement is that very object, so it can be offered as
    // the single choice. With two or more, MIN would be an arbitrary pick and objetoUnico stays
    // unset.
    if (c.possuiObjetoCusto == 1) {
        c.objetoUnico = q.FieldByName(QStringLiteral("OBJETO")).Value();
        c.descricaoObjetoUnico = BuscaValor(QStringLiteral("KEPRA_GER.OBJETO_CUSTO"), QStringLiteral("DESCRICAO"),
                                            QStringLiteral("CODIGO_OBJETO_CUSTO"), c.objetoUnico)
                                     .toString();
    }
    return c;
}

// With qualquer true the lock is tested for whatever operation the caller is about to do;
// otherwise a new line or a changed empenho or object is needed to trigger it.
std::optional<RecusaCusto> TravaNotaEntrada(qint64 chaveTitulo, bool nova, bool empenhoOuObjetoMudou, bool qualquer)
{
    if (!qualquer && !nova && !empenhoOuObjetoMudou)
        return std::nullopt;
    // No start date means the lock is not in force, and the invoice is not queried.
    const std::optional<QDate> desde = InicioCustoDaNota();
    if (!desde)
        return std::nullopt;
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT N.DATA_ENTRADA FROM KEPRA_FIN.TITULO_PAGAR T\n"
                                " INNER JOIN KEPRA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA\n"
                                " WHERE T.SEQUENCIAL_TITULO_PAGAR = :chave AND T.ORIGEM = 'M' AND N.ORIGEM = 'M'\n"
                                "   AND N.DATA_ENTRADA IS NOT NULL"));
    q.ParamByName(QStringLiteral("chave")).SetAsInteger(chaveTitulo);
    q.Open();
    // The time of day is dropped before comparing. With a start on the 10th, an invoice entered on
    // the 9th leaves the title free, while one entered on the 10th locks it. A title without a
    // matching invoice of origin M is free as well.
    if (q.IsEmpty() || *desde > q.Fields(0).AsDateTime().date())
        return std::nullopt;
    return RecusaCusto{MsgType::Error,
                       tr("Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos originados de "
                          "Notas de Entrada, é necessário ajustar a Distribuição Financeira da Nota!")};
}

} // namespace kf::payables
