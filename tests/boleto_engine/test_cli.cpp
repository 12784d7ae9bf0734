// The command-line front: JSON on success, exit 1 for the engine's refusals,
// exit 2 for a wrong path, value or option.
#include "boleto_engine/cli/boleto_cli.h"
#include "qt_print.h"

#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace kf::boleto;

namespace {

// What one run leaves behind: the exit code and the text of both streams, kept apart so that a
// test can check a failure wrote nothing to the output.
struct Resultado {
    int codigo;
    QString out;
    QString err;
};

// Runs the command inside the test process, with strings in place of the standard streams, so no
// executable has to be started.
Resultado rodar(const QStringList& args)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    const int c = runBoletoCommand(args, o, e);
    // QTextStream buffers its text. Without both flushes the strings copied by the return could
    // still be empty, since the streams are destroyed only after the result is built.
    o.flush();
    e.flush();
    return {c, out, err};
}

// A complete, valid title. The other tests append arguments to a copy of it, and a path given
// twice takes its last value: that is how a case replaces one field and leaves the rest valid.
const QStringList kExemplo{"Cedente.ContaBancaria.Banco.Codigo=237", "Cedente.ContaBancaria.CodigoAgencia=1234",
                           "Cedente.ContaBancaria.NumeroConta=12345", "Carteira=09", "NossoNumero=12345678901",
                           "ValorDocumento=123,45", "DataVencimento=25/07/2024"};

TEST(Cli, ImprimeUmObjetoJson)
{
    const Resultado r = rodar(kExemplo);
    ASSERT_EQ(r.codigo, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty());
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(o.value("banco").toString(), "237");
    EXPECT_EQ(o.value("digitoBanco").toString(), "2");
    // Modulo11 of 09 + 12345678901 with weights 2-7: sum 275, r = 0 -> 0
    EXPECT_EQ(o.value("digitoNossoNumero").toString(), "0");
    EXPECT_EQ(o.value("nossoNumero").toString(), "09/12345678901-0");
    // Twenty-five digits: agency 1234, carteira 09, nosso número 12345678901, account padded to
    // seven as 0012345, and a closing 0.
    EXPECT_EQ(o.value("campoLivre").toString(), "1234091234567890100123450");
    // Days from 07/10/1997 to 25/07/2024.
    EXPECT_EQ(o.value("fatorVencimento").toString(), "9788");
    const QString codigo = o.value("codigoBarras").toString();
    EXPECT_EQ(codigo.size(), 44);
    // Bank 237 and currency digit 9. The next digit, at index 4, is the bar code's own check
    // digit, which the test passes over.
    EXPECT_TRUE(codigo.startsWith(u"2379"));
    // Due factor 9788, then 123,45 as centavos in ten digits, 0000012345.
    EXPECT_EQ(codigo.mid(5, 14), "97880000012345");
    EXPECT_EQ(o.value("linhaDigitavel").toString().size(), 47);
    // The 47 digits plus three dots and four spaces make 54.
    EXPECT_EQ(o.value("linhaDigitavelFormatada").toString().size(), 54);
}

TEST(Cli, ConverteTiposDoModelo)
{
    // Covers the text forms the model accepts: an enum by name and by number, a flag as true, a
    // plain integer, a string list, a state longer than two letters and an ISO date. Only
    // acceptance is checked, not the stored values.
    QStringList args = kExemplo;
    args << "EspecieDocumento=edFatura" << "AceiteDocumento=0" << "Cedente.Cedente7posicoes=true"
         << "CobrancaRegistrada=1" << "Instrucoes=linha" << "Sacado.Endereco.Estado=SPX"
         << "DataDocumento=2024-07-01";
    // The second run takes place only when the check fails, to supply its message.
    EXPECT_EQ(rodar(args).codigo, 0) << rodar(args).err.toStdString();
}

TEST(Cli, RecusasDoMotorSaoCodigo1)
{
    // Each row spoils one field of the valid example. The value 100000000,00 is 10000000000
    // centavos, eleven digits for a field of ten, and 07/10/1997 is the day the due factor counts
    // from, so its factor would be 0.
    const struct {
        QString arg;
        QString mensagem;
    } casos[] = {
        {"Cedente.ContaBancaria.Banco.Codigo=999", "Os boletos para o banco 999 não estão disponíveis"},
        {"DataVencimento=01/01/1990", "DataVencimento:"},
        {"ValorDocumento=100000000,00", "ValorDocumento:"},
        {"ValorDocumento=-1", "ValorDocumento:"},
        {"NossoNumero=12A", "'A' não é um valor inteiro válido"},
        // F would keep the last eleven digits: another title's bar code.
        {"NossoNumero=999912345678901", "NossoNumero:"},
        {"Cedente.ContaBancaria.CodigoAgencia=991234", "Cedente.ContaBancaria.CodigoAgencia:"},
        {"Cedente.ContaBancaria.Banco.Codigo=1237", "Cedente.ContaBancaria.Banco.Codigo:"},
        {"DataVencimento=07/10/1997", "DataVencimento:"},
        {"DataVencimento=17/03/2049", "DataVencimento:"}, // 9,001 days after processing
    };
    for (const auto& c : casos) {
        QStringList args = kExemplo;
        // A fixed processing date keeps the 9,001-day case the same on whichever day the test
        // runs.
        args << "DataProcessamento=25/07/2024" << c.arg;
        const Resultado r = rodar(args);
        EXPECT_EQ(r.codigo, 1) << c.arg.toStdString();
        // Refusals tied to a field begin with its path, so comparing the start leaves the rest of
        // the wording free.
        EXPECT_TRUE(r.err.startsWith(c.mensagem)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // A title with no due date at all.
    const Resultado r = rodar({"Cedente.ContaBancaria.Banco.Codigo=001"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.err.startsWith(u"DataVencimento:")) << r.err.toStdString();
}

TEST(Cli, CaminhoOuValorErradoECodigo2)
{
    // The rows go from bad paths (unknown name, a step below a plain value, an empty step, an
    // object given a value) to bad values. An amount of 1.234 is refused because the dot could
    // mark thousands or decimals, and 12.34.5,00 because its groups are not of three digits.
    const struct {
        QString arg;
        QString citado; // the path or value the message must name
    } casos[] = {
        {"Cedente.Foo=1", "Cedente.Foo"},
        {"NossoNumero.X=1", "NossoNumero.X"},
        {"Cedente..Nome=1", "Cedente..Nome"},
        {"Cedente=1", "Cedente"},
        {"Cedente.ContaBancaria.Banco.Digito=1", "Cedente.ContaBancaria.Banco.Digito"},
        {"ValorDocumento=12,3a", "12,3a"},
        {"ValorDocumento=1.234", "ponto seguido de três dígitos"},
        {"ValorDocumento=12.34.5,00", "separar milhares"},
        {"ValorDocumento=1,2.3", "1,2.3"},
        {"DataVencimento=31/02/2024", "31/02/2024"},
        {"EspecieDocumento=edNada", "edNada"},
        {"EspecieDocumento=31", "31"},
        {"CobrancaRegistrada=um", "um"},
        {"Cedente.Cedente7posicoes=talvez", "talvez"},
        {"semigual", "semigual"},
    };
    for (const auto& c : casos) {
        QStringList args = kExemplo;
        args << c.arg;
        const Resultado r = rodar(args);
        EXPECT_EQ(r.codigo, 2) << c.arg.toStdString();
        // Here the culprit may stand anywhere in the message, unlike the engine's refusals, which
        // are compared from the start.
        EXPECT_TRUE(r.err.contains(c.citado)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

// The leading zeros of a field stay accepted: the same bar code.
TEST(Cli, ZerosAEsquerdaDaoOMesmoCodigo)
{
    QStringList args = kExemplo;
    args << "NossoNumero=000012345678901" << "Cedente.ContaBancaria.CodigoAgencia=001234"
         << "Cedente.ContaBancaria.Banco.Codigo=0237";
    const Resultado comZeros = rodar(args);
    ASSERT_EQ(comZeros.codigo, 0) << comZeros.err.toStdString();
    // The whole JSON is compared, so the zeros must not show in the printed nosso número either.
    EXPECT_EQ(comZeros.out, rodar(kExemplo).out);
}

// The nosso número as the boleto prints it: the filler's text (number, and
// "-" and digit when the account asks for the digit) unless the bank sets its
// own; bank 399 sets its own only for registered collection (1).
TEST(Cli, NossoNumeroComoOBoletoImprime)
{
    // With collection 1 the number is padded to ten digits and carries its digit whatever the flag
    // says. With 2 the typed number stays and the flag decides on the digit.
    const struct {
        QString registrada;
        QString imprimirDigito;
        QString nossoNumero;
    } casos[] = {
        {"1", "0", "0001234567-4"},
        {"1", "1", "0001234567-4"},
        {"2", "1", "1234567-4"},
        {"2", "0", "1234567"},
    };
    for (const auto& c : casos) {
        // Modulo11(0001234567, 7): sum 106, r = 7 -> 4
        const Resultado r = rodar({"Cedente.ContaBancaria.Banco.Codigo=399", "Cedente.ContaBancaria.CodigoAgencia=1234",
                                   "Cedente.ContaBancaria.NumeroConta=12345", "Cedente.ContaBancaria.DigitoConta=6",
                                   "NossoNumero=1234567", "ValorDocumento=10,00", "DataVencimento=25/07/2024",
                                   "CobrancaRegistrada=" + c.registrada,
                                   "Cedente.ContaBancaria.ImprimirDigitoBoleto=" + c.imprimirDigito});
        ASSERT_EQ(r.codigo, 0) << r.err.toStdString();
        const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
        EXPECT_EQ(o.value("digitoNossoNumero").toString(), "4");
        EXPECT_EQ(o.value("nossoNumero").toString(), c.nossoNumero) << c.registrada.toStdString();
    }
}

// Without the output installed (the engine alone) every output option is the
// engine's refusal, and nothing is written.
TEST(Cli, SaidaSemSaidaInstalada)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString pdf = pasta.filePath("x.pdf");
    for (const QStringList& opcao : {QStringList{"--pdf", pdf}, QStringList{"--gerar-pdf"},
                                     QStringList{"--imagem", pasta.filePath("x.png")}}) {
        const Resultado r = rodar(kExemplo + opcao);
        EXPECT_EQ(r.codigo, 1) << opcao.join(' ').toStdString();
        EXPECT_EQ(r.err.trimmed(), u"A saída de boletos não está disponível");
        EXPECT_TRUE(r.out.isEmpty());
    }
    // Checks the folder itself, as a refusal could still have created the file named in the
    // option.
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
}

TEST(Cli, OpcoesDeSaidaMalFormadas)
{
    // These end in 2 although no output is installed: a bare --pdf gives 2 where --pdf with a path
    // gives 1, so the form of an option is judged before its availability.
    for (const QStringList& opcao : {QStringList{"--pdf"}, QStringList{"--agora", "32/12/2026 10:00:00"},
                                     QStringList{"--agora", "14/12/2026"}, QStringList{"--ficha"}}) {
        const Resultado r = rodar(kExemplo + opcao);
        EXPECT_EQ(r.codigo, 2) << opcao.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

} // namespace
