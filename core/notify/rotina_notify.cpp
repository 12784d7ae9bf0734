// email-valido answers "true" (exit 0) or "false" (exit 1); tamanho-arquivo
// takes a byte count (digits only) and answers its size text.
#include "core/notify/rotina_notify.h"

#include "core/notify/notificacoes.h"

namespace kf::notify {

namespace {

RespostaRotina emailValido(const QStringList& a)
{
    if (a.size() != 1)
        return {2, {}, {}};
    const bool valido = EmailValido(a[0]);
    return {valido ? 0 : 1, valido ? QStringLiteral("true") : QStringLiteral("false"), {}};
}

RespostaRotina tamanhoArquivo(const QStringList& a)
{
    bool ok = false;
    const qint64 bytes = a.size() == 1 ? a[0].toLongLong(&ok) : 0;
    if (!ok || bytes < 0 || a[0].startsWith(QLatin1Char('+')))
        return {2, {}, {}};
    return {0, FormataTamanhoArquivo(bytes), {}};
}

} // namespace

const std::vector<SubcomandoRotina>& subcomandosRotina()
{
    static const std::vector<SubcomandoRotina> tabela = {
        {"email-valido", "email-valido <endereço>", emailValido},
        {"tamanho-arquivo", "tamanho-arquivo <bytes>", tamanhoArquivo},
    };
    return tabela;
}

} // namespace kf::notify
