// Command-line front of the boleto engine. Values convert by the property's
// type: texts as given, integers, Booleans (1/0, true/false, S/N), dates
// dd/mm/yyyy (or yyyy-mm-dd), amounts with a decimal comma or point (at most
// four decimals), enumerations by name (edFatura) or ordinal. Each
// Instrucoes=... adds one instruction line.
#include "boleto_engine/cli/boleto_cli.h"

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

struct ErroUso {
    QString mensagem;
};

bool converterBool(const QString& v, bool* out)
{
    const QString s = v.trimmed().toLower();
    if (s == u"1" || s == u"true" || s == u"s" || s == u"sim") {
        *out = true;
        return true;
    }
    if (s == u"0" || s == u"false" || s == u"n" || s == u"nao" || s == u"não") {
        *out = false;
        return true;
    }
    return false;
}

QVariant converter(const QMetaProperty& p, const QString& caminho, const QString& valor, void* gadget)
{
    const QMetaType t = p.metaType();
    auto recusar = [&]() -> ErroUso {
        return ErroUso{QStringLiteral("Valor inválido para %1: \"%2\"").arg(caminho, valor)};
    };
    if (t.flags() & QMetaType::IsEnumeration) {
        qint64 v = 0;
        bool ok = false;
        const QMetaEnum e = p.enumerator();
        if (e.isValid()) {
            const int k = e.keyToValue(valor.trimmed().toLatin1().constData(), &ok);
            v = k;
        }
        if (!ok) {
            v = valor.trimmed().toLongLong(&ok);
            if (ok && e.isValid())
                ok = e.valueToKey(int(v)) != nullptr;
        }
        if (!ok)
            throw recusar();
        QByteArray buf(t.sizeOf(), '\0');
        std::memcpy(buf.data(), &v, size_t(qMin<qsizetype>(buf.size(), qsizetype(sizeof v))));
        return QVariant(t, buf.constData());
    }
    if (t == QMetaType::fromType<QString>())
        return valor;
    if (t == QMetaType::fromType<int>()) {
        bool ok = false;
        const int v = valor.trimmed().toInt(&ok);
        if (!ok)
            throw recusar();
        return v;
    }
    if (t == QMetaType::fromType<bool>()) {
        bool v = false;
        if (!converterBool(valor, &v))
            throw recusar();
        return v;
    }
    if (t == QMetaType::fromType<QDate>()) {
        QDate d = QDate::fromString(valor.trimmed(), kFormatoData);
        if (!d.isValid())
            d = QDate::fromString(valor.trimmed(), Qt::ISODate);
        if (!d.isValid())
            throw recusar();
        return d;
    }
    if (t == QMetaType::fromType<TblMoeda>()) {
        TblMoeda m;
        QString motivo;
        if (!TblMoeda::parse(valor, &m, &motivo)) {
            ErroUso e = recusar();
            if (!motivo.isEmpty())
                e.mensagem += QStringLiteral(" (%1)").arg(motivo);
            throw e;
        }
        return QVariant::fromValue(m);
    }
    if (t == QMetaType::fromType<QStringList>()) {
        QStringList linhas = p.readOnGadget(gadget).toStringList();
        linhas << valor;
        return linhas;
    }
    throw recusar();
}

void atribuir(TblTitulo& titulo, const QString& caminho, const QString& valor)
{
    const QStringList partes = caminho.split(u'.');
    const QMetaObject* meta = &TblTitulo::staticMetaObject;
    void* gadget = &titulo;
    auto inexistente = [&] { return ErroUso{QStringLiteral("Propriedade inexistente: %1").arg(caminho)}; };
    for (qsizetype i = 0; i < partes.size(); ++i) {
        const int indice = meta->indexOfProperty(partes[i].toLatin1().constData());
        if (partes[i].isEmpty() || indice < 0)
            throw inexistente();
        const QMetaProperty p = meta->property(indice);
        const bool ultimo = i + 1 == partes.size();
        if (!ultimo) {
            if (!(p.metaType().flags() & QMetaType::PointerToGadget))
                throw inexistente();
            const QVariant sub = p.readOnGadget(gadget);
            meta = p.metaType().metaObject();
            gadget = *static_cast<void* const*>(sub.constData());
            continue;
        }
        if (!p.isWritable() || (p.metaType().flags() & QMetaType::PointerToGadget))
            throw ErroUso{QStringLiteral("A propriedade %1 não pode ser escrita").arg(caminho)};
        const QVariant v = converter(p, caminho, valor, gadget);
        if (!p.writeOnGadget(gadget, v))
            throw ErroUso{QStringLiteral("Valor inválido para %1: \"%2\"").arg(caminho, valor)};
    }
}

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
            throw ErroUso{QStringLiteral("A opção %1 precisa de um valor").arg(a)};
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
            throw ErroUso{QStringLiteral("A opção %1 precisa de um valor").arg(a)};
        (a == u"--operacao" ? s.operacao : s.origem) = args[++i];
    }
    else if (a == u"--agora") {
        const QString texto = valor();
        const QDateTime agora = QDateTime::fromString(texto, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (!agora.isValid())
            throw ErroUso{QStringLiteral("Data e hora inválidas para --agora: \"%1\" (esperado dd/mm/aaaa hh:mm:ss)").arg(texto)};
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
                throw ErroUso{QStringLiteral("Argumento inválido: \"%1\" (esperado Nome=valor)").arg(a)};
            atribuir(titulo, a.left(igual), a.mid(igual + 1));
        }
    } catch (const ErroUso& e) {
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
