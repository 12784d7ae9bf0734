// The notification values, their rules and the writer (see notificacoes.h).
#include "core/notify/notificacoes.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"
#include "core/routines/database_routines.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

namespace kf::notify {

void TEntidade::adicionarTag(std::shared_ptr<TTag> tag)
{
    // Taken before the call below, because std::move(tag) may empty the pointer before the other
    // argument is evaluated.
    const QString texto = tag->variavel.toString();
    ListaTags.AddObject(texto, std::move(tag));
}

void TEntidade::adicionarTag(const QVariant& variavel, const QVariant& valor)
{
    adicionarTag(std::make_shared<TTag>(TTag{variavel, valor}));
}

QString TipoEmailDoProcesso(double idProcesso, const QString& outro)
{
    // The ids 1 and 2 are held exactly by a double, so the comparison needs no tolerance.
    if (idProcesso == 1)
        return QStringLiteral("FI");
    if (idProcesso == 2)
        return QStringLiteral("CP");
    return outro;
}

// ---------------------------------------------------------------- addresses

namespace {

// No address may hold one of these 62 characters (the asterisk is listed
// twice): accented letters, punctuation that mail systems treat specially,
// the small tilde U+02DC and the modifier circumflex U+02C6.
const QString kCaracteresProibidos = QStringLiteral(
    "àâêôûãõáéíóúçüñý"
    "ÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ"
    "*;:/\\|#$%&*§!()][{}<>"
    "\u02DC\u02C6"
    "´ªº+¹²³");

bool pontoOuArroba(QChar c) { return c == QLatin1Char('.') || c == QLatin1Char('@'); }

} // namespace

bool EmailValido(const QString& email)
{
    // The length test also guarantees that front() and back() below have a character to return.
    // Seven characters, such as one letter, "@" and a five-character domain, are refused here.
    if (email.size() < 8 || email.count(QLatin1Char('@')) != 1 || !email.contains(QLatin1Char('.')))
        return false;
    if (pontoOuArroba(email.front()) || pontoOuArroba(email.back()))
        return false;
    const qsizetype arroba = email.indexOf(QLatin1Char('@'));
    // Both neighbours of the "@" exist, because an "@" at either end was refused just above.
    if (email[arroba - 1] == QLatin1Char('.') || email[arroba + 1] == QLatin1Char('.'))
        return false;
    // The semicolon is among the forbidden characters, so a text with several addresses must be
    // split before it is tested here.
    for (QChar c : email)
        if (kCaracteresProibidos.contains(c))
            return false;
    return true;
}

// ---------------------------------------------------------------- sizes

namespace {

// "#.##": the value in hundredths, without a leading zero or trailing zeros.
QString formataCentesimos(unsigned __int128 centesimos, bool negativo)
{
    // 150 hundredths give "1" and "50", which is cut to "5", so the text is "1.5" where the
    // decimal separator is a point. 200 gives "2" without a separator, and 0 gives an empty text.
    const auto inteiro = qulonglong(centesimos / 100);
    // Padding to two digits keeps the place of the decimals: 5 hundredths must become "05" and so
    // ".05", not ".5".
    QString decimais = QStringLiteral("%1").arg(int(centesimos % 100), 2, 10, QLatin1Char('0'));
    while (decimais.endsWith(QLatin1Char('0')))
        decimais.chop(1);
    QString texto = inteiro ? QString::number(inteiro) : QString();
    if (!decimais.isEmpty())
        texto += QLocale().decimalPoint() + decimais;
    // The sign is left off when rounding has left no digits, so a lone "-" cannot appear.
    return negativo && !texto.isEmpty() ? QLatin1Char('-') + texto : texto;
}

// n / divisor in hundredths, rounded half away from zero.
QString divide(qint64 bytes, qint64 divisor)
{
    const bool negativo = bytes < 0;
    // Widened to 128 bits before the sign is turned, since the smallest qint64 has no positive
    // counterpart in 64 bits.
    const unsigned __int128 n = negativo ? -static_cast<__int128>(bytes) : bytes;
    const unsigned __int128 d = qulonglong(divisor);
    // Computes n * 100 / d + 1/2 in whole numbers, with both sides doubled to avoid the fraction.
    // For 1536 bytes and divisor 1024 it is (307200 + 1024) / 2048 = 150, which reads "1.5". The
    // factor 200 could overflow 64 bits for large counts.
    return formataCentesimos((n * 200 + d) / (2 * d), negativo);
}

} // namespace

QString FormataTamanhoArquivo(qint64 bytes)
{
    // The limits are exclusive, so exactly 1048576 bytes fall through to the last line and read
    // "1024 Kb". The -1 that TamanhoArquivoBytes gives for no match takes the bytes branch and
    // reads "-1 bytes".
    if (bytes > 1073741824)
        return divide(bytes, 1073741824) + QStringLiteral(" Gb");
    if (bytes > 1048576)
        return divide(bytes, 1048576) + QStringLiteral(" Mb");
    if (bytes <= 1024)
        return divide(bytes, 1) + QStringLiteral(" bytes");
    return divide(bytes, 1024) + QStringLiteral(" Kb");
}

qint64 TamanhoArquivoBytes(const QString& arquivo)
{
    const QFileInfo info(arquivo);
    // A name without a pattern that names a file is answered directly: the
    // folder's listing stats every file in it, once per notice of a batch.
    static const QRegularExpression padrao(QStringLiteral("[*?\\[]"));
    // isFile() keeps a folder of that name from being answered with the folder's own size; such a
    // name goes on to the listing, which takes files only.
    if (!info.fileName().contains(padrao) && info.isFile())
        return info.size();
    // Hidden and system files are left out of a listing unless they are asked for. The order by
    // name settles which match counts as the first.
    const QDir::Filters todos = QDir::Files | QDir::Hidden | QDir::System;
    const QStringList achados = info.dir().entryList({info.fileName()}, todos, QDir::Name);
    return achados.isEmpty() ? -1 : QFileInfo(info.dir().filePath(achados.first())).size();
}

QString SubstituiVariavelMensagem(const ListaObjetos<TTag>& ListaTags, const QString& mensagemOriginal)
{
    QString texto = mensagemOriginal;
    // Each tag works on the text the earlier ones left, so a value may itself hold a later
    // variable: with "<A>" = "<B>" followed by "<B>" = "x", the text "<A>" becomes "x". In the
    // opposite list order it would stay "<B>".
    for (const auto& item : ListaTags) {
        const QString variavel = item.objeto->variavel.toString();
        // An empty search text matches at every position, which would put the value between all
        // the characters of the message.
        if (!variavel.isEmpty())
            texto.replace(variavel, item.objeto->valor.toString(), Qt::CaseInsensitive);
    }
    return texto;
}

// ---------------------------------------------------------------- writing

namespace {

// What failed, for the error box: the notification or one of its attachments.
enum class Etapa { Notificacao, Anexo };

// Thrown by Gravador and not derived from std::exception, so handlers for std::exception let it
// pass; GravaNotificacoes needs the separate handler it has.
struct FalhaGravacao {
    Etapa etapa;
    QString mensagem;
};

QString textoDoErro(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The statements of a batch, prepared once and run per row.
class Gravador {
public:
    Gravador()
    {
        // The id is a parameter and not taken from the sequence inside the statement, because the
        // attachment rows have to name the same id.
        notificacao_.SetSQLText(QStringLiteral(
            "INSERT INTO kepra.notificacao (id_notificacao, id_processo_notificacao, data_criacao, usuario_criacao,"
            " tipo, remetente, destinatario, assunto, mensagem, enviado, tabela, chave, codigo_empresa)"
            " VALUES (:ID_NOTIFICACAO, :ID_PROCESSO_NOTIFICACAO, SYSDATE, TRIM(USER), 'E', :REMETENTE,"
            " :DESTINATARIO, :ASSUNTO, :MENSAGEM, 0, :TABELA, :CHAVE, :CODIGO_EMPRESA)"));
        anexo_.SetSQLText(QStringLiteral(
            "INSERT INTO kepra.notificacao_anexo (id_notificacao_anexo, id_notificacao, anexo, nome_arquivo)"
            " VALUES (KEPRA.SQ_NOTIFICACAO_ANEXO.NEXTVAL, :ID_NOTIFICACAO, :ANEXO, :NOME_ARQUIVO)"));
    }

    // Steps 1 to 5 for one notification; the id written.
    qint64 grava(const TNotificacoes& n)
    {
        // Both variables are declared outside the try block because the attachment loop needs
        // them. The two blocks are separate so that a failure is reported under the right stage.
        qint64 id = 0;
        std::vector<std::shared_ptr<TAnexo>> anexos;
        try {
            id = ProximoSequencial(QStringLiteral("KEPRA.SQ_NOTIFICACAO"));
            anexos = anexosQueSeAplicam(n);
            // Has to run before insereNotificacao, which replaces the tags in subject and message;
            // in the other order the text would carry the tag's former value.
            listaAnexosNaTag(n, anexos);
            insereNotificacao(id, n);
        } catch (const std::exception& e) {
            throw FalhaGravacao{Etapa::Notificacao, textoDoErro(e)};
        }
        for (const auto& anexo : anexos) {
            try {
                insereAnexo(id, *anexo);
            } catch (const std::exception& e) {
                throw FalhaGravacao{Etapa::Anexo, textoDoErro(e)};
            }
        }
        return id;
    }

private:
    // Those stored for every entity (0) or for the notification's own.
    static std::vector<std::shared_ptr<TAnexo>> anexosQueSeAplicam(const TNotificacoes& n)
    {
        // A TEntidade made by default has a null id; the notification's chave, which the dialog
        // fills with the entity's id, then takes its place.
        const QVariant entidade = n.Entidade && !n.Entidade->idEntidade.isNull() ? n.Entidade->idEntidade : n.chave;
        std::vector<std::shared_ptr<TAnexo>> aplicaveis;
        for (const auto& item : n.ListaAnexos) {
            // A null owner converts to 0 and so counts for every entity. With entity 7, owners 0
            // and 7 are kept and owner 9 is left out.
            const double dono = item.objeto->idEntidade.toDouble();
            if (dono == 0 || (!entidade.isNull() && dono == entidade.toDouble()))
                aplicaveis.push_back(item.objeto);
        }
        return aplicaveis;
    }

    // The file names, joined with "; ", become the entity's "<LISTA_ANEXO>".
    static void listaAnexosNaTag(const TNotificacoes& n, const std::vector<std::shared_ptr<TAnexo>>& anexos)
    {
        if (!n.Entidade)
            return;
        const int tag = n.Entidade->ListaTags.IndexOf(kTagListaAnexo);
        if (tag < 0)
            return;
        QStringList nomes;
        for (const auto& anexo : anexos)
            nomes << anexo->nomeArquivo.toString();
        // This writes into the shared entity, so the value remains there after the insert and is
        // replaced by the next notification of the same entity. Without attachments it becomes
        // empty, and the variable simply disappears from the text.
        n.Entidade->ListaTags.Objects(tag)->valor = nomes.join(QStringLiteral("; "));
    }

    void insereNotificacao(qint64 id, const TNotificacoes& n)
    {
        // Gives the reference below something to refer to when the notification has no entity;
        // with no tags the texts are stored as written.
        static const ListaObjetos<TTag> semTags;
        const ListaObjetos<TTag>& tags = n.Entidade ? n.Entidade->ListaTags : semTags;
        notificacao_.ParamByName(QStringLiteral("ID_NOTIFICACAO")).SetAsInteger(id);
        notificacao_.ParamByName(QStringLiteral("ID_PROCESSO_NOTIFICACAO")).SetValue(n.idProcesso);
        notificacao_.ParamByName(QStringLiteral("REMETENTE")).SetAsString(n.remetente.toString());
        notificacao_.ParamByName(QStringLiteral("DESTINATARIO")).SetAsString(n.destinatario.toString());
        notificacao_.ParamByName(QStringLiteral("ASSUNTO"))
            .SetAsString(SubstituiVariavelMensagem(tags, n.assunto.toString()));
        notificacao_.ParamByName(QStringLiteral("MENSAGEM"))
            .SetAsString(SubstituiVariavelMensagem(tags, n.mensagem.toString()));
        notificacao_.ParamByName(QStringLiteral("TABELA")).SetAsString(n.tabela.toString());
        notificacao_.ParamByName(QStringLiteral("CHAVE")).SetAsString(n.chave.toString());
        notificacao_.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(n.codigoEmpresa);
        notificacao_.ExecSQL();
    }

    void insereAnexo(qint64 id, const TAnexo& anexo)
    {
        const QString caminho = anexo.caminhoArquivo.toString();
        QFile arquivo(caminho);
        // The file is read now, from the stored path, and not when it was attached. One moved or
        // deleted in the meantime therefore ends the whole batch.
        if (!arquivo.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("Não foi possível ler o arquivo ") + caminho + QStringLiteral(": ")
                        + arquivo.errorString());
        anexo_.ParamByName(QStringLiteral("ID_NOTIFICACAO")).SetAsInteger(id);
        anexo_.ParamByName(QStringLiteral("ANEXO")).SetAsBlob(arquivo.readAll());
        anexo_.ParamByName(QStringLiteral("NOME_ARQUIVO")).SetAsString(anexo.nomeArquivo.toString());
        anexo_.ExecSQL();
        // The bytes go with the statement, not with the batch.
        anexo_.ParamByName(QStringLiteral("ANEXO")).Clear();
    }

    db::Query notificacao_;
    db::Query anexo_;
};

void mostraFalha(const FalhaGravacao& falha)
{
    const QString inicio = falha.etapa == Etapa::Anexo ? QStringLiteral("Erro ao gerar Anexo Notificação. Erro: ")
                                                       : QStringLiteral("Erro ao gerar Notificação. Erro: ");
    MessageDlg(inicio + falha.mensagem, MsgType::Error, mbOK);
}

} // namespace

bool GravaNotificacoes(const ListaNotificacoes& lista, std::vector<qint64>* ids)
{
    // The ids are collected apart and handed over only after the commit, so the caller does not
    // receive ids of rows that were rolled back.
    std::vector<qint64> gravados;
    try {
        // Created inside the try block, so that unwinding destroys the unit before a handler opens
        // its message box. The prepared statements, declared later, are destroyed before the unit.
        db::UnitOfWork unidade(db::Database::require(QStringLiteral("Data_Base")), db::UnitOfWork::Mode::ReadWrite,
                               QStringLiteral("kf_notificacoes"));
        Gravador gravador;
        for (const auto& item : lista)
            gravados.push_back(gravador.grava(*item.objeto));
        // An empty list reaches this point too and counts as success with no ids.
        unidade.commit();
    } catch (const FalhaGravacao& falha) {
        if (ids)
            ids->clear();
        mostraFalha(falha);
        return false;
    } catch (const std::exception& e) {
        // The unit itself could not begin or end: nothing of the batch stays.
        if (ids)
            ids->clear();
        mostraFalha({Etapa::Notificacao, textoDoErro(e)});
        return false;
    }
    if (ids)
        *ids = std::move(gravados);
    return true;
}

} // namespace kf::notify
