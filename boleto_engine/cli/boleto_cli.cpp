// Command-line front of the boleto engine. Values are written by property
// path (cli/atribuir.h).
#include "boleto_engine/cli/boleto_cli.h"

#include "boleto_engine/cli/atribuir.h"

#include "boleto_engine/blCobranca.h"
#include "boleto_engine/blCodigoBarras.h"
#include "boleto_engine/blModelo.h"

#include <QFile>

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QMetaProperty>
#include <cstring>

namespace kf::boleto {

namespace {

// The nosso número as the standard boleto prints it: the filler's own text
// (the number, and "-" and its digit when the account asks for the digit),
// then whatever the bank's formatting replaces it with. A bank that sets no
// number of its own (399 outside registered collection) prints the filler's.
QString nossoNumeroImpresso(const TblTitulo& titulo, const QString& digito)
{
    QString nossoNumero = titulo.NossoNumero;
    if (titulo.Cedente.ContaBancaria.ImprimirDigitoBoleto == 1)
        nossoNumero += QStringLiteral("-") + digito;
    QString agencia = titulo.Cedente.ContaBancaria.Banco.Codigo() == u"399"
        ? titulo.Cedente.CodigoCedente
        : titulo.Cedente.ContaBancaria.CodigoAgencia + u'/' + titulo.Cedente.CodigoCedente;
    QString carteira = titulo.Carteira, especie, uso;
    FormatarBoletoDe(titulo, agencia, nossoNumero, carteira, especie, uso);
    return nossoNumero;
}

// What the output options ask for; all empty: the JSON object.
struct Saidas {
    QString pdf, imagem, ficha;
    bool gerarPdf = false;
    QString operacao = QStringLiteral("X"), origem = QStringLiteral("A");
    bool alguma() const { return gerarPdf || !pdf.isEmpty() || !imagem.isEmpty() || !ficha.isEmpty(); }
};

// Takes the option at args[i] and its value; false when it is no option.
bool lerOpcao(const QStringList& args, qsizetype& i, Saidas& s, TblTitulo& titulo)
{
    const QString& a = args[i];
    auto valor = [&]() -> QString {
        if (i + 1 >= args.size() || args[i + 1].isEmpty())
            throw ErroAtribuicao{QStringLiteral("A opção %1 precisa de um valor").arg(a)};
        return args[++i];
    };
    if (a == u"--pdf")
        s.pdf = valor();
    else if (a == u"--imagem")
        s.imagem = valor();
    else if (a == u"--ficha")
        s.ficha = valor();
    else if (a == u"--gerar-pdf")
        s.gerarPdf = true;
    else if (a == u"--operacao" || a == u"--origem") {
        // An empty text is a value here: it neither prints nor previews.
        if (i + 1 >= args.size())
            throw ErroAtribuicao{QStringLiteral("A opção %1 precisa de um valor").arg(a)};
        (a == u"--operacao" ? s.operacao : s.origem) = args[++i];
    }
    else if (a == u"--agora") {
        const QString texto = valor();
        const QDateTime agora = QDateTime::fromString(texto, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (!agora.isValid())
            throw ErroAtribuicao{QStringLiteral("Data e hora inválidas para --agora: \"%1\" (esperado dd/mm/aaaa hh:mm:ss)").arg(texto)};
        titulo.setRelogioHora([agora] { return agora; });
        titulo.setRelogio([agora] { return agora.date(); });
    } else
        return false;
    return true;
}

void gravarImagem(const QImage& imagem, const QString& arquivo)
{
    if (!imagem.save(arquivo, "PNG"))
        throw EblErro(QStringLiteral("Não foi possível gravar o arquivo %1").arg(arquivo));
}

// The PDF written where the boleto output writes it, then moved to `destino`.
void gravarPdf(TblTitulo& titulo, const QString& destino)
{
    QStringList linhas;
    const QString gerado = titulo.GerarPDF(QStringLiteral("X"), QStringLiteral("A"), linhas);
    QFile::remove(destino);
    if (!QFile::rename(gerado, destino)) {
        const bool copiado = QFile::copy(gerado, destino);
        QFile::remove(gerado);
        if (!copiado)
            throw EblErro(QStringLiteral("Não foi possível gravar o arquivo %1").arg(destino));
    }
}

int saidas(TblTitulo& titulo, const Saidas& s, QTextStream& out)
{
    if (s.gerarPdf) {
        QStringList linhas;
        out << titulo.GerarPDF(s.operacao, s.origem, linhas) << Qt::endl;
        for (const QString& l : linhas)
            out << l << Qt::endl;
    }
    if (!s.pdf.isEmpty())
        gravarPdf(titulo, s.pdf);
    if (!s.imagem.isEmpty())
        gravarImagem(titulo.ImagemBoleto(), s.imagem);
    if (!s.ficha.isEmpty())
        gravarImagem(titulo.ImagemFichaCompensacao(), s.ficha);
    return 0;
}

} // namespace

int runBoletoCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    TblTitulo titulo;
    Saidas pedidas;
    try {
        for (qsizetype i = 0; i < args.size(); ++i) {
            const QString& a = args[i];
            if (lerOpcao(args, i, pedidas, titulo))
                continue;
            const qsizetype igual = a.indexOf(u'=');
            if (igual <= 0)
                throw ErroAtribuicao{QStringLiteral("Argumento inválido: \"%1\" (esperado Nome=valor)").arg(a)};
            atribuir(titulo, a.left(igual), a.mid(igual + 1));
        }
    } catch (const ErroAtribuicao& e) {
        err << e.mensagem << Qt::endl;
        return 2;
    }
    try {
        if (pedidas.alguma())
            return saidas(titulo, pedidas, out);
        const TblCobCodBar codigo = titulo.CodigoBarra();
        const QString digito = titulo.DigitoNossoNumero();
        const QString nossoNumero = nossoNumeroImpresso(titulo, digito);
        const TblBanco& banco = titulo.Cedente.ContaBancaria.Banco;
        QJsonObject o;
        o.insert(u"banco", banco.Codigo());
        o.insert(u"digitoBanco", banco.Digito());
        o.insert(u"nomeBanco", banco.Nome());
        o.insert(u"nossoNumero", nossoNumero);
        o.insert(u"digitoNossoNumero", digito);
        o.insert(u"campoLivre", codigo.Codigo.mid(19, 25));
        o.insert(u"fatorVencimento", codigo.Codigo.mid(5, 4));
        o.insert(u"codigoBarras", codigo.Codigo);
        o.insert(u"linhaDigitavel", codigo.LinhaDigitavelNumeros());
        o.insert(u"linhaDigitavelFormatada", codigo.LinhaDigitavel());
        out << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) << Qt::endl;
        return 0;
    } catch (const EblErro& e) {
        err << e.mensagem() << Qt::endl;
        return 1;
    }
}

} // namespace kf::boleto
