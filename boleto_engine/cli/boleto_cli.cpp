// Command-line front of the boleto engine. Values are written by property
// path (cli/atribuir.h).
#include "boleto_engine/cli/boleto_cli.h"

#include "boleto_engine/cli/atribuir.h"

#include "boleto_engine/blCobranca.h"
#include "boleto_engine/blCodigoBarras.h"
#include "boleto_engine/blModelo.h"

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

} // namespace

int runBoletoCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    TblTitulo titulo;
    try {
        for (qsizetype i = 0; i < args.size(); ++i) {
            const QString& a = args[i];
            if (a == u"--pdf")
                throw ErroAtribuicao{QStringLiteral("A saída em PDF (--pdf) não está disponível nesta versão")};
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
