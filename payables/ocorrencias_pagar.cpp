// Occurrence rules of a payable title (see the header).
#include "payables/ocorrencias_pagar.h"

#include <QCoreApplication>

#include <algorithm>

namespace kf::payables {

namespace {

// Holds the occurrence rules without touching a window or the database: callers pass in plain
// values and act on the answer. One part turns a type into the state of the complement edit and
// the typed text into the stored one; the other decides whether a history row may be deleted,
// returning the refusal message or nothing.
QString tr(const char* texto) { return QCoreApplication::translate("kf::payables::Ocorrencias", texto); }

} // namespace

CampoComplemento ComplementoDoTipo(const TipoOcorrenciaPagar& tipo, const QString& numeroTitulo,
                                   const QString& numeroTituloBanco)
{
    const QString ponto = QStringLiteral(".");
    // The "." stands in where the user types nothing, so the stored complement is not empty.
    if (!tipo.complemento)
        return {false, QString(), ponto, CorComplemento::Menu};
    if (tipo.tipoComplemento == QLatin1String("D"))
        return {true, QString::fromLatin1(kMascaraData), std::nullopt};
    // For this kind the field to be modified decides: U and R preset a title number the user can
    // still change, G locks the edit, and any other value leaves it free.
    if (tipo.tipoComplemento == QLatin1String("C")) {
        if (tipo.campoModificacao == QLatin1String("U"))
            return {true, QString(), numeroTitulo};
        if (tipo.campoModificacao == QLatin1String("R"))
            return {true, QString(), numeroTituloBanco};
        if (tipo.campoModificacao == QLatin1String("G"))
            return {false, QString(), ponto, CorComplemento::FaceBotao};
        return {true, QString(), std::nullopt};
    }
    if (tipo.tipoComplemento == QLatin1String("V"))
        return {false, QString(), ponto};
    return {true, QString(), std::nullopt};
}

QString ComplementoGravado(const QString& mascara, const QString& digitado)
{
    if (mascara != QLatin1String(kMascaraData))
        return digitado;
    // Only digits are kept, so an untouched date mask, which reads as "//", is stored as empty
    // text.
    QString digitos;
    for (const QChar c : digitado)
        if (c.isDigit())
            digitos += c;
    return digitos;
}

QString MensagemSemPermissaoOcorrencia(const QString& usuario, const QString& descricaoTipo)
{
    return tr("Operação não permitida! Usuário: \"%1\", não tem permissão na oocorrencia a pagar: \"%2\".  Por favor, "
              "verifique!")
        .arg(usuario, descricaoTipo);
}

bool CriadaAntes(const CriacaoOcorrencia& a, const CriacaoOcorrencia& b)
{
    // The id settles equal times: of two rows created in the same second, id 10 comes before id
    // 11.
    return a.criacao != b.criacao ? a.criacao < b.criacao : a.id < b.id;
}

std::optional<QString> RecusaExclusaoOcorrencia(const LinhaOcorrenciaPagar& linha,
                                                const std::vector<CriacaoOcorrencia>& criacoesQueAtualizam)
{
    // The first rule that applies gives the message.
    if (linha.idOcorrenciaLogistica > 0)
        return tr("Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (%1). Por favor, efetue a "
                  "exclusão pela tela de Ocorrência de Logística.")
            .arg(linha.idOcorrenciaLogistica);
    if (linha.temNotaEntrada && linha.origem == QLatin1String("A") && linha.observacao.startsWith(QLatin1String("(CVF)")))
        return tr("Operação não Permitida. A Ocorrência foi gerada automaticamente conforme Regra de Vencimento em dias "
                  "Fixo. Por favor verifique.");
    const CriacaoOcorrencia esta{linha.criacao, linha.id};
    const auto posterior = [&](const CriacaoOcorrencia& outra) { return CriadaAntes(esta, outra); };
    // With updating rows 10, 11 and 12 created in that order, deleting 11 is refused because 12 is
    // later, while 12 can go.
    if (linha.atualizaTitulo && std::any_of(criacoesQueAtualizam.begin(), criacoesQueAtualizam.end(), posterior))
        return tr("Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do titulo devem "
                  "ser excluídas de acordo com a ordem de criação das mesmas, a última criada deverá ser a primeira a "
                  "ser excluída.");
    return std::nullopt;
}

} // namespace kf::payables
