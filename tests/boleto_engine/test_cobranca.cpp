// The collection-file container, its title list and report, and the CNAB
// files of banks 341, 653 and 104: remittances compared byte for byte with
// golden files written by hand from the layout tables, returns read from
// lines built at the manual's positions, and hostile files.
#include "boleto_teste.h"

#include "boleto_engine/blArquivos.h"
#include "boleto_engine/blCobranca.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kf::boleto;
using kf::boleto::teste::mensagemDe;

namespace {

// Uses EXPECT because ASSERT needs a void function. An unreadable file gives empty bytes, so the
// caller's comparison normally fails as well, after the path has been reported.
QByteArray lerBytes(const QString& caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

// A failed ASSERT leaves only this function, not the calling test. The file is closed by the
// destructor, so its bytes are complete on disk when the function returns.
void gravarBytes(const QString& caminho, const QByteArray& b)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// Takes centavos in spite of its name: reais(123450) is 1.234,50.
TblMoeda reais(qint64 centavos) { return TblMoeda::fromCentavos(centavos); }

// The beneficiary and payer of the golden files.
TblTitulo tituloBase(const char* banco)
{
    // Names and city carry accents, so the files also exercise the conversion of text to
    // single-byte columns. Amounts, due date and nosso número are left to the functions that build
    // on this title.
    TblTitulo t;
    auto& c = t.Cedente;
    c.ContaBancaria.Banco.setCodigo(QString::fromLatin1(banco));
    c.ContaBancaria.CodigoAgencia = "1234";
    c.ContaBancaria.DigitoAgencia = "5";
    c.ContaBancaria.NumeroConta = "12345";
    c.ContaBancaria.DigitoConta = "6";
    c.CodigoCedente = "123456";
    c.Nome = QStringLiteral("Indústria Ação Ltda");
    c.TipoInscricao = tiPessoaJuridica;
    c.NumeroCPFCGC = "12345678000190";
    t.DataDocumento = QDate(2024, 7, 1);
    t.Sacado.TipoInscricao = tiPessoaFisica;
    t.Sacado.NumeroCPFCGC = "12345678901";
    t.Sacado.Nome = QStringLiteral("José da Silva");
    t.Sacado.Endereco.Rua = "Rua das Flores";
    t.Sacado.Endereco.Numero = "100";
    t.Sacado.Endereco.Complemento = "Apto 2";
    t.Sacado.Endereco.Bairro = "Centro";
    // Seven digits, one short of a full CEP. The report prints it as 12345-67, which shows that it
    // is not padded.
    t.Sacado.Endereco.setCEP("1234567");
    t.Sacado.Endereco.Cidade = QStringLiteral("São Paulo");
    t.Sacado.Endereco.setEstado("SP");
    return t;
}

// The full title for CNAB 400. The bank is a parameter because 341 and 653 are tested with the
// same data, and most refusal cases start from it with one field changed.
TblTitulo itauA(const char* banco = "341")
{
    TblTitulo t = tituloBase(banco);
    t.SeuNumero = "SN-0001";
    t.NossoNumero = "12345678";
    t.Carteira = "109";
    t.NumeroDocumento = "DOC1";
    t.DataVencimento = QDate(2024, 8, 15);
    t.ValorDocumento = reais(123450);
    t.EspecieDocumento = edDuplicataMercantil;
    t.ValorMoraJuros = reais(33);
    return t;
}

// Second record for two-title files, made to differ from the first: a write-off order, no document
// number, no interest, a discount with its date and a company as payer.
TblTitulo itauB()
{
    TblTitulo t = itauA();
    t.SeuNumero = "SN-0002";
    t.NossoNumero = "87654321";
    t.NumeroDocumento.clear();
    t.TipoOcorrencia = toRemessaBaixar;
    t.DataVencimento = QDate(2024, 8, 20);
    t.ValorDocumento = reais(1000);
    t.ValorMoraJuros = TblMoeda();
    t.DataDesconto = QDate(2024, 8, 10);
    t.ValorDesconto = reais(100);
    // Starts the payer afresh. Assigning only the new name and number would leave the first
    // payer's address in place, and the record would no longer test blank address fields.
    t.Sacado = TblPessoa();
    t.Sacado.TipoInscricao = tiPessoaJuridica;
    t.Sacado.NumeroCPFCGC = "98765432000155";
    t.Sacado.Nome = "Empresa Beta SA";
    return t;
}

// The CNAB 240 title for bank 104, with an eleven-digit nosso número, the longest the refusal
// cases allow there. No carteira is set.
TblTitulo caixaC()
{
    TblTitulo t = tituloBase("104");
    t.NossoNumero = "12345678901";
    t.SeuNumero = "4521";
    t.DataVencimento = QDate(2024, 8, 15);
    t.ValorDocumento = reais(123450);
    t.EspecieDocumento = edDuplicataMercantil;
    t.ValorMoraJuros = reais(33);
    // Ten days after the due date. The refusal cases show that the protest term is checked as a
    // number of days from that date.
    t.DataProtesto = QDate(2024, 8, 25);
    return t;
}

// Counterpart of the previous title: a nosso número of two digits that needs padding, acceptance,
// a discount, a reissue by the bank and a write-off date in place of a protest date.
TblTitulo caixaD()
{
    TblTitulo t = tituloBase("104");
    t.NossoNumero = "22";
    t.SeuNumero = "4522";
    t.TipoOcorrencia = toRemessaDispensarJuros;
    t.EmissaoBoleto = ebBancoReemite;
    t.DataVencimento = QDate(2024, 8, 15);
    t.ValorDocumento = reais(10000);
    t.EspecieDocumento = edOutros;
    t.AceiteDocumento = adSim;
    t.ValorDesconto = reais(1000);
    t.DataDesconto = QDate(2024, 8, 5);
    // Thirty days after the due date of 15/08.
    t.DataBaixa = QDate(2024, 9, 14);
    // Clears the base payer's address and document number, which a payer of type tiOutro with a
    // bare name should not inherit.
    t.Sacado = TblPessoa();
    t.Sacado.TipoInscricao = tiOutro;
    t.Sacado.Nome = "Fulano";
    return t;
}

// Bank 104 in CNAB 400, where the nosso número has ten digits at most, so the eleven-digit one it
// inherits has to be replaced. The two instruction lines are set here alone among the remittance
// titles.
TblTitulo caixaE()
{
    TblTitulo t = caixaC();
    t.NossoNumero = "1234567890";
    t.Carteira = "1";
    t.Instrucoes = QStringList{"PROTESTAR", "APOS 5 DIAS"};
    return t;
}

// Takes over the discount, write-off date and bare payer, but returns to registration, since the
// bank's CNAB 400 remittance refuses a write-off order. The value of 10,00 now equals the
// discount, and the write-off date falls 25 days after the new due date.
TblTitulo caixaF()
{
    TblTitulo t = caixaD();
    t.TipoOcorrencia = toRemessaRegistrar;
    t.NossoNumero = "55";
    t.Carteira = "1";
    t.DataVencimento = QDate(2024, 8, 20);
    t.ValorDocumento = reais(1000);
    return t;
}

// A container ready to write into its own temporary folder, which disappears with the object. File
// number and date are fixed, so the bytes do not depend on the clock and can be compared with
// stored files.
struct Remessa {
    // Declared before the container, so it is built first and the constructor can take the file
    // name from it.
    QTemporaryDir dir;
    TblCobranca c;
    Remessa(TLayoutArquivo layout, std::initializer_list<TblTitulo> titulos)
    {
        c.NomeArquivo = dir.filePath("remessa.rem");
        c.NumeroArquivo = 7;
        c.DataArquivo = QDateTime(QDate(2026, 12, 19), QTime(10, 30, 15));
        c.LayoutArquivo = layout;
        for (const TblTitulo& t : titulos)
            c.Titulos().Add(t);
    }
    // Writes the remittance and returns what reached the disk, not what was held in memory. A
    // False answer is reported here, but an exception passes on to the test.
    QByteArray gerar()
    {
        EXPECT_TRUE(c.GerarRemessa());
        return lerBytes(c.NomeArquivo);
    }
};

// The folder comes from the build as a string literal and is joined to the slash at compile time,
// so the macro must expand to a quoted path.
QByteArray golden(const char* nome) { return lerBytes(QStringLiteral(KF_COBRANCA_DIR "/") + nome); }

} // namespace

// ---- Remittances against the golden files -------------------------------------------

TEST(CobrancaRemessa, ArquivosIguaisAosGolden)
{
    // Takes its title by value, so the one passed in is left as it was.
    auto com653 = [](TblTitulo t) {
        t.Cedente.ContaBancaria.Banco.setCodigo("653");
        return t;
    };
    struct Caso {
        const char* golden;
        TLayoutArquivo layout;
        std::vector<TblTitulo> titulos;
        // The default lets rows leave the movement out. Only one row asks for a test remittance.
        TTipoMovimento movimento = tmRemessa;
    };
    // One-title and two-title files per bank and layout. The second title of a pair differs in its
    // order, payer and optional fields, so both filled and blank columns are compared.
    const std::vector<Caso> casos = {
        {"341_um.rem", laCNAB400, {itauA()}},
        {"341_dois.rem", laCNAB400, {itauA(), itauB()}},
        {"653_um.rem", laCNAB400, {itauA("653")}},
        {"653_dois.rem", laCNAB400, {itauA("653"), com653(itauB())}},
        {"104_240_um.rem", laCNAB240, {caixaC()}},
        {"104_240_dois.rem", laCNAB240, {caixaC(), caixaD()}, tmRemessaTeste},
        {"104_400_um.rem", laCNAB400, {caixaE()}},
        {"104_400_dois.rem", laCNAB400, {caixaE(), caixaF()}},
    };
    for (const Caso& k : casos) {
        // Built empty and filled by the loop, because the constructor takes an initializer list
        // and a case holds a vector.
        Remessa r(k.layout, {});
        for (const TblTitulo& t : k.titulos)
            r.c.Titulos().Add(t);
        // Must precede the writing: a new container starts as tmRetorno.
        r.c.TipoMovimento = k.movimento;
        EXPECT_EQ(r.gerar(), golden(k.golden)) << k.golden;
        // A remittance movement chosen by the caller survives the writing, the test one included.
        // A return movement does not, as a later test shows.
        EXPECT_EQ(r.c.TipoMovimento, k.movimento) << k.golden;
    }
}

TEST(CobrancaRemessa, RecusasNaoGravamArquivo)
{
    // Applies one change to a copy of a valid title, so each row names just the field that makes
    // it invalid.
    auto com = [](TblTitulo t, auto mudar) { mudar(t); return t; };
    struct Caso {
        const char* nome;
        TLayoutArquivo layout;
        std::vector<TblTitulo> titulos;
        QString mensagem;
    };
    // Ending shared by the per-title refusals. The two-argument arg() fills nosso número and seu
    // número in one pass.
    const QString sufixo = QStringLiteral(" em remessa - Nosso número: %1 / Seu número: %2");
    // Several rows sit one step past a limit: 14 digits for an amount of 13 in CNAB 400, 16 for
    // one of 15 in CNAB 240, 100 days for a two-digit protest term, 1000 for a three-digit
    // write-off term. In the rows on a foreign bank the wrong title comes second, after one that
    // could already have been written.
    const std::vector<Caso> casos = {
        {"341 de outro banco", laCNAB400, {itauA(), itauA("653")},
         QStringLiteral("Titulo não pertence ao banco 341 - Banco Itaú S.A.")},
        {"653 de outro banco", laCNAB400, {itauA("653"), itauA()},
         QStringLiteral("Titulo não pertence ao banco 653 - Banco Indusval S. A. - Voiter")},
        {"341 ocorrência sem código", laCNAB400,
         {com(itauA(), [](TblTitulo& t) { t.TipoOcorrencia = toRemessaConcederDesconto; })},
         QStringLiteral("Ocorrência inválida") + sufixo.arg("12345678", "SN-0001")},
        {"341 valor negativo", laCNAB400, {com(itauA(), [](TblTitulo& t) { t.ValorDocumento = reais(-1); })},
         QStringLiteral("Valor inválido") + sufixo.arg("12345678", "SN-0001")},
        {"341 valor de 14 dígitos", laCNAB400,
         {com(itauA(), [](TblTitulo& t) { t.ValorIOF = reais(10000000000000); })},
         QStringLiteral("Valor inválido") + sufixo.arg("12345678", "SN-0001")},
        {"104 240 segundo de outro banco", laCNAB240, {caixaC(), itauA()},
         QStringLiteral("O título (Nosso Número: 12345678) não pertence ao banco 104 (Caixa Econ. Federal)")},
        {"104 240 débito em conta", laCNAB240,
         {com(caixaC(), [](TblTitulo& t) { t.TipoOcorrencia = toRemessaDebitarEmConta; })},
         QStringLiteral("Ocorrência inválida") + sufixo.arg("12345678901", "4521")},
        {"104 240 protesto de 100 dias", laCNAB240,
         {com(caixaC(), [](TblTitulo& t) { t.DataProtesto = t.DataVencimento.addDays(100); })},
         QStringLiteral("Prazo de protesto inválido") + sufixo.arg("12345678901", "4521")},
        {"104 240 baixa de 1000 dias", laCNAB240,
         {com(caixaC(), [](TblTitulo& t) { t.DataBaixa = t.DataVencimento.addDays(1000); })},
         QStringLiteral("Prazo de baixa inválido") + sufixo.arg("12345678901", "4521")},
        {"104 240 nosso número de 12 dígitos", laCNAB240,
         {com(caixaC(), [](TblTitulo& t) { t.NossoNumero = "112345678901"; })},
         QStringLiteral("Nosso número inválido") + sufixo.arg("112345678901", "4521")},
        {"104 240 valor de 16 dígitos", laCNAB240,
         {com(caixaC(), [](TblTitulo& t) { t.ValorDocumento = reais(1000000000000000); })},
         QStringLiteral("Valor inválido") + sufixo.arg("12345678901", "4521")},
        {"104 400 só registra", laCNAB400,
         {com(caixaE(), [](TblTitulo& t) { t.TipoOcorrencia = toRemessaBaixar; })},
         QStringLiteral("Ocorrência inválida") + sufixo.arg("1234567890", "4521")},
        {"104 400 de outro banco", laCNAB400, {caixaE(), itauA()},
         QStringLiteral("Titulo não pertence ao banco 104 - Caixa Econ. Federal")},
        {"104 400 nosso número de 11 dígitos", laCNAB400,
         {com(caixaE(), [](TblTitulo& t) { t.NossoNumero = "11234567890"; })},
         QStringLiteral("Nosso número inválido") + sufixo.arg("11234567890", "4521")},
        {"104 layout outro", laOutro, {caixaC()},
         QStringLiteral("Layout de arquivo inválido para remessa do banco 104 - Caixa Econ. Federal")},
        {"banco sem classe", laCNAB400, {itauA("999")},
         QStringLiteral("Processamento de arquivos remessa / retorno para o banco 999 não está disponível")},
        {"vazio", laCNAB400, {},
         QStringLiteral("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia")},
    };
    for (const Caso& k : casos) {
        Remessa r(k.layout, {});
        for (const TblTitulo& t : k.titulos)
            r.c.Titulos().Add(t);
        // mensagemDe runs the call and returns the text of the error it throws, or "<no error>"
        // when it returns normally.
        EXPECT_EQ(mensagemDe([&] { r.c.GerarRemessa(); }), k.mensagem) << k.nome;
        // The folder was new, so a file here would mean that writing began before the titles had
        // been checked.
        EXPECT_FALSE(QFile::exists(r.c.NomeArquivo)) << k.nome;
    }
}

TEST(CobrancaRemessa, CortesQueOCodigoDeBarrasTambemFaz)
{
    // 341 keeps the last eight digits of a longer nosso número, as its bar
    // code does; 104 drops only leading zeros.
    Remessa a(laCNAB400, {});
    TblTitulo t = itauA();
    t.NossoNumero = "9912345678";
    a.c.Titulos().Add(t);
    // The 402 skips the header, 400 columns plus CR LF. Offset 62 is column 63, where the
    // eight-digit nosso número starts, so 9912345678 arrives without its leading 99.
    EXPECT_EQ(a.gerar().mid(402 + 62, 8), "12345678");
    Remessa b(laCNAB240, {});
    TblTitulo c = caixaC();
    c.NossoNumero = "000000012345678901";
    b.c.Titulos().Add(c);
    // Skips the file and batch headers, 242 bytes apiece with CR LF, and reads eleven digits from
    // column 47. The 18-digit input loses seven zeros and no significant digit, whereas the
    // refusal cases show a twelfth significant digit stopping the file.
    EXPECT_EQ(b.gerar().mid(2 * 242 + 46, 11), "12345678901");
}

TEST(CobrancaRemessa, TipoDeMovimentoForcadoEArquivoSubstituido)
{
    Remessa r(laCNAB240, {caixaC()});
    // A return movement on a container about to write a remittance. It ends as tmRemessa, so the
    // test half of the old value is lost too.
    r.c.TipoMovimento = tmRetornoTeste;
    // Old content of 5,000 bytes, over twenty lines of 242, so that leftovers of a file
    // overwritten in place would show in the comparison.
    gravarBytes(r.c.NomeArquivo, QByteArray(5000, 'x'));
    const QByteArray b = r.gerar();
    EXPECT_EQ(r.c.TipoMovimento, tmRemessa);
    EXPECT_EQ(b, golden("104_240_um.rem"));
    // A new container writes CNAB 400 for bank 104.
    TblCobranca novo;
    // The default matters for bank 104, the one here with remittances in both layouts: a caller
    // who wants CNAB 240 has to ask for it.
    EXPECT_EQ(novo.LayoutArquivo, laCNAB400);
    EXPECT_EQ(novo.TipoMovimento, tmRetorno);
}

TEST(CobrancaRemessa, RecusaDeixaOArquivoAntigo)
{
    // The first title is valid and the second belongs to another bank, so the refusal arrives when
    // there is already something to write.
    Remessa r(laCNAB240, {caixaC(), itauA()});
    gravarBytes(r.c.NomeArquivo, "antigo");
    EXPECT_NE(mensagemDe([&] { r.c.GerarRemessa(); }), "<no error>");
    EXPECT_EQ(lerBytes(r.c.NomeArquivo), "antigo");
    // The listing also shows that no partial or temporary file stays beside the old one.
    EXPECT_EQ(QDir(r.dir.path()).entryList(QDir::Files), QStringList{"remessa.rem"});
}

TEST(CobrancaRemessa, BancoQueNadaGeraNaoGravaArquivo)
{
    // Bank 237's class answers False: no file, False.
    Remessa r(laCNAB400, {itauA("237")});
    // False without an error, unlike bank 999, which has no class and is refused with a message.
    // Callers must look at the result as well as catch errors.
    EXPECT_FALSE(r.c.GerarRemessa());
    EXPECT_FALSE(QFile::exists(r.c.NomeArquivo));
}

TEST(CobrancaRemessa, FalhaDeGravacaoDeixaOArquivoAntigo)
{
    Remessa r(laCNAB400, {itauA()});
    // The parent folders do not exist, so the titles pass the checks and the failure comes from
    // opening the file.
    r.c.NomeArquivo = r.dir.filePath("nao/existe/remessa.rem");
    // Only the start is compared, since the rest depends on the temporary folder's path.
    EXPECT_TRUE(mensagemDe([&] { r.c.GerarRemessa(); }).startsWith(QStringLiteral("Não foi possível gravar o arquivo ")));
    EXPECT_TRUE(QDir(r.dir.path()).entryList(QDir::Files).isEmpty());
}

// ---- Title list ---------------------------------------------------------------------

TEST(CobrancaLista, CopiaIdentidadeEPosse)
{
    TblTituloList l;
    // Add stores a copy, so the later change to the original must not show in the list. Insert,
    // further down, takes the object itself.
    TblTitulo original = itauA();
    original.Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
    EXPECT_EQ(l.Add(original), 0);
    original.NossoNumero = "99";
    EXPECT_EQ(l.GetItem(0).NossoNumero, "12345678");
    // Assign copies every field, the account's digit flag included.
    EXPECT_EQ(l.GetItem(0).Cedente.ContaBancaria.ImprimirDigitoBoleto, 1);
    // The search goes by address and not by content: the original is not found, while the list's
    // own copy is.
    EXPECT_EQ(l.IndexOf(&original), -1);
    EXPECT_EQ(l.IndexOf(&l.GetItem(0)), 0);

    // Insert takes ownership, so the title must come from new and the test must not delete it.
    auto* proprio = new TblTitulo;
    l.Insert(0, proprio);
    EXPECT_EQ(l.IndexOf(proprio), 0);
    EXPECT_EQ(l.Count(), 2);
    // Were the old item freed without comparing pointers first, the list would be left holding a
    // deleted title, and the next line would read freed memory.
    l.SetItem(0, proprio); // the same object: nothing happens
    EXPECT_EQ(&l.GetItem(0), proprio);
    auto* outro = new TblTitulo;
    // From here on the earlier pointer must not be used, not even to read.
    l.SetItem(0, outro); // frees proprio
    EXPECT_EQ(l.IndexOf(outro), 0);
    // Returns the index the title had, 0, or -1 for one that is not in the list, as with the
    // original below.
    EXPECT_EQ(l.Remove(outro), 0);
    EXPECT_EQ(l.Count(), 1);
    EXPECT_EQ(l.Remove(&original), -1);

    // The last argument is where the search starts. From 1 in a list of one title nothing is left
    // to look at, and the answer is -1, not a range error.
    EXPECT_EQ(l.FindInstanceOf(&TblTitulo::staticMetaObject, true, 0), 0);
    EXPECT_EQ(l.FindInstanceOf(&TblTitulo::staticMetaObject, true, 1), -1);
    EXPECT_EQ(l.FindInstanceOf(&TblPessoa::staticMetaObject, true, 0), -1);
    EXPECT_EQ(l.FindInstanceOf(&TblPessoa::staticMetaObject, false, 0), -1);
}

TEST(CobrancaLista, IndiceForaDosLimites)
{
    TblTituloList l;
    l.Add(TblTitulo());
    // Each row is the nearest index outside the range. For Insert that is Count + 1, because
    // inserting at Count appends.
    const struct {
        const char* nome;
        std::function<void()> f;
        int indice;
    } casos[] = {
        {"GetItem -1", [&] { l.GetItem(-1); }, -1},
        {"GetItem Count", [&] { l.GetItem(1); }, 1},
        {"SetItem Count", [&] { l.SetItem(1, nullptr); }, 1},
        {"Insert Count+1", [&] { l.Insert(2, nullptr); }, 2},
    };
    // The list holds one title, so 1 is out of range for reading and replacing but not for
    // inserting. The message must quote the index received.
    for (const auto& k : casos)
        EXPECT_EQ(mensagemDe(k.f), QStringLiteral("Índice da lista de títulos fora dos limites (%1)").arg(k.indice))
            << k.nome;
    // The refused calls carried null pointers, and the count shows that none of them entered the
    // list.
    EXPECT_EQ(l.Count(), 1);
}

// ---- Report ---------------------------------------------------------------------------

TEST(CobrancaRelatorio, VazioTemNoveLinhas)
{
    TblCobranca c;
    c.NomeArquivo = "/tmp/x.ret";
    c.NumeroArquivo = 12;
    // Midnight counts as no time of day, so the report prints the date alone. The second report
    // sets 09:05:07 and gets both.
    c.DataArquivo = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
    const QStringList r = c.GerarRelatorio();
    // The lines are compared in order, empty ones included. A container without titles stops after
    // the second rule.
    const QStringList esperado{QString(80, u'='),
                               QString(),
                               QStringLiteral("Nome do arquivo  : /tmp/x.ret"),
                               QStringLiteral("Número do arquivo: 12"),
                               QStringLiteral("Data do arquivo  : 05/03/2024"),
                               QStringLiteral("Layout do arquivo: CNAB400"),
                               QStringLiteral("Tipo de movimento: Retorno"),
                               QString(),
                               QString(80, u'=')};
    EXPECT_EQ(r, esperado);
    c.DataArquivo = QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7));
    c.LayoutArquivo = laOutro;
    c.TipoMovimento = tmRemessaTeste;
    const QStringList r2 = c.GerarRelatorio();
    // Indexes 4 to 6 are the date, layout and movement lines of the list above.
    EXPECT_EQ(r2[4], QStringLiteral("Data do arquivo  : 05/03/2024 09:05:07"));
    EXPECT_EQ(r2[5], QStringLiteral("Layout do arquivo: Outro"));
    EXPECT_EQ(r2[6], QStringLiteral("Tipo de movimento: Remessa - Teste"));
}

// Looks for single lines instead of the whole report, so a new line elsewhere in a title's block
// does not break the test.
TEST(CobrancaRelatorio, TituloComCredito)
{
    TblCobranca c;
    TblTitulo t = itauA();
    t.TipoOcorrencia = toRetornoLiquidado;
    t.ValorDocumento = reais(10000);
    t.ValorDesconto = reais(1000);
    t.ValorMoraJuros = reais(200);
    t.DataCredito = QDate(2024, 8, 16);
    // The payer of the base title is a person. As a company with fourteen digits it gets the CNPJ
    // label and mask.
    t.Sacado.TipoInscricao = tiPessoaJuridica;
    t.Sacado.NumeroCPFCGC = "12345678000190";
    t.Instrucoes = QStringList{"NAO RECEBER APOS"};
    // Makes the report add a hyphen and the digit to the nosso número. The expected digit is asked
    // of the title itself, so this test checks the joining and not the calculation.
    t.Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
    c.Titulos().Add(t);
    const QStringList r = c.GerarRelatorio();
    auto tem = [&](const QString& linha) { return r.contains(linha); };
    EXPECT_TRUE(tem(QStringLiteral("Tipo ocorrência  : O título foi liquidado")));
    EXPECT_TRUE(tem(QStringLiteral("Nosso número     : 12345678-") + t.DigitoNossoNumero()));
    EXPECT_TRUE(tem(QStringLiteral("Valor documento  : 100,00")));
    EXPECT_TRUE(tem(QStringLiteral("Valor desconto   : 10,00")));
    EXPECT_TRUE(tem(QStringLiteral("Valor mora/juros : 2,00")));
    EXPECT_TRUE(tem(QStringLiteral("Data crédito     : 16/08/2024")));
    // Document value less discount plus interest: 100,00 - 10,00 + 2,00 = 92,00.
    EXPECT_TRUE(tem(QStringLiteral("Valor do crédito : 92,00")));
    EXPECT_TRUE(tem(QStringLiteral(" Nome / CNPJ     : Indústria Ação Ltda / 12.345.678/0001-90")));
    EXPECT_TRUE(tem(QStringLiteral(" Nome / CNPJ     : José da Silva / 12.345.678/0001-90")));
    EXPECT_TRUE(tem(QStringLiteral(" Endereço        : Rua das Flores 100 Apto 2 - Centro - São Paulo - SP - 12345-67")))
        << r.filter(u"Endere").join("|").toStdString();
    EXPECT_TRUE(tem(QStringLiteral(" Banco/Ag./Conta : 341-7 - Banco Itaú S.A. / 1234 / 12345-6")));
    // The base title sets no digit for the beneficiary's code, and the hyphen is printed all the
    // same.
    EXPECT_TRUE(tem(QStringLiteral(" Código cedente  : 123456-")));
    // Found by its position, because the instructions are the entry right after this heading.
    const qsizetype i = r.indexOf(QStringLiteral("<INSTRUÇÕES>     :"));
    ASSERT_GE(i, 0);
    // The instructions form one entry that keeps its own line end, so this element of the list
    // contains CR LF.
    EXPECT_EQ(r[i + 1], QStringLiteral("NAO RECEBER APOS\r\n"));
    EXPECT_EQ(r.last(), QString(80, u'-'));
    // Thousands: 1.234,50.
    c.Titulos().GetItem(0).ValorDocumento = reais(123450);
    // GetItem returns a reference, so the change on the line above reached the title in the list
    // and a second report shows it.
    EXPECT_TRUE(c.GerarRelatorio().contains(QStringLiteral("Valor documento  : 1.234,50")));
}

// ---- Returns --------------------------------------------------------------------------

namespace {

// A line of `largura` blanks with texts laid at 1-based positions.
struct Linha {
    QString s;
    explicit Linha(int largura) : s(largura, u' ') {}
    // Replaces as many characters as the text has, so the line keeps its width while the text
    // fits. A text running past the last column would lengthen the line and change the layout it
    // is taken for. It returns the line itself, so calls can be chained.
    Linha& em(int pos, const QString& t)
    {
        s.replace(pos - 1, t.size(), t);
        return *this;
    }
    // Lets a finished line go straight into a QStringList or be returned as a QString.
    operator QString() const { return s; }
};

// Header for banks 341, 653 and 104. It carries two file numbers, 00042 at column 109 and 00043 at
// column 390: the first two banks read the former and bank 104 the latter, so a reader looking in
// the wrong place gives the wrong number.
QString header400(const char* banco, const char* data = "150370")
{
    return Linha(400).em(1, "02RETORNO01COBRANCA").em(47, "INDUSTRIA ACAO LTDA").em(77, banco).em(95, data)
        .em(109, "00042").em(390, "00043");
}

// The record type alone is enough for the readers, which take no total from it in these tests.
QString trailer400() { return Linha(400).em(1, "9"); }

// A detail of 341 or 653. Occurrence, especie and credit date vary by case; they sit at columns
// 109, 174 and 296. The charge at column 176 is 1,50.
QString detalheItau(const char* ocorrencia, const char* especie, const char* credito, const char* valor = "0000000012345")
{
    return Linha(400).em(1, "1").em(2, "02").em(4, "12345678000190").em(18, "1234").em(24, "12345").em(29, "6")
        .em(38, "SN-0001").em(63, "12345678").em(83, "109").em(109, ocorrencia).em(153, valor).em(174, especie)
        .em(176, "0000000000150").em(280, "             ").em(296, credito).em(325, "JOSE DA SILVA");
}

// Bank 104 places its fields differently: a three-digit occurrence at column 80 and the credit
// date at column 294. The account fills eleven columns with leading zeros, which the reader keeps.
QString detalheCaixa400(const char* ocorrencia, const char* credito)
{
    return Linha(400).em(1, "1").em(2, "02").em(4, "12345678000190").em(18, "1234").em(22, "00000012345").em(33, "6")
        .em(38, "4521").em(63, "1234567890").em(80, ocorrencia).em(107, "01").em(153, "0000000012345")
        .em(294, credito).em(325, "JOSE DA SILVA");
}

// Column 143 tells the direction: "2" is a return, and "1" makes the file a remittance, which the
// reader must refuse.
QString header240(const char* banco = "104", const char* tipo = "2")
{
    return Linha(240).em(1, banco).em(8, "0").em(18, "2").em(19, "12345678000190").em(33, "0000000000123456")
        .em(53, "01234").em(58, "5").em(59, "000000012345").em(71, "6").em(73, "INDUSTRIA ACAO LTDA").em(143, tipo);
}

// The batch header holds the file number, 42, and the date, 19/12/2026, that the container shows
// after reading, as the file header above carries neither. Operation T01 is a return and R01 a
// remittance.
QString lote240(const char* op = "T01")
{
    return Linha(240).em(1, "104").em(8, "1").em(9, op).em(184, "00000042").em(192, "19122026");
}

// First half of a title: movement code at column 16, nosso número at 47, due date with a
// four-digit year at 74 and the value, 100,00, at 82.
QString segT(const char* codigo, const char* nn, const char* venc = "15082024")
{
    return Linha(240).em(1, "1040001").em(8, "3").em(14, "T").em(16, codigo).em(47, nn).em(59, "4521")
        .em(74, venc).em(82, "000000000010000").em(133, "1").em(134, "000012345678901").em(149, "JOSE DA SILVA")
        .em(199, "000000000000150").em(214, "MOTIVO");
}

// Second half: interest at column 18, a discount of 10,00 at 33 and the credit date at 146. It has
// no nosso número here, so its place after a T segment is what ties it to a title.
QString segU(const char* credito, const char* juros = "000000000000200")
{
    return Linha(240).em(1, "1040001").em(8, "3").em(14, "U").em(18, juros).em(33, "000000000001000")
        .em(146, credito);
}

// Batch trailer and file trailer as two lines joined by LF. The argument is the record count
// written in the second.
QString trailers240(int n) { return Linha(240).em(1, "1040001").em(8, "5").s + "\n" + Linha(240).em(1, "1049999").em(8, "9").em(18, QString::number(n)).s; }

// Building the object does the whole reading: it writes the bytes to a temporary file, runs
// LerRetorno and keeps either the result or the error text.
struct Retorno {
    QTemporaryDir dir;
    TblCobranca c;
    // Stays false when LerRetorno throws, so false alone does not tell a refusal from a file with
    // too few lines. The error text does.
    bool lido = false;
    QString erro;
    explicit Retorno(const QByteArray& bytes)
    {
        c.NomeArquivo = dir.filePath("retorno.ret");
        gravarBytes(c.NomeArquivo, bytes);
        erro = mensagemDe([&] { lido = c.LerRetorno(); });
    }
    // Call it only after checking the count, because an index outside the list throws.
    TblTitulo& t(int i) { return c.Titulos().GetItem(i); }
};

// Ends each line with CR LF, the last one too. Latin-1 gives one byte per character, so columns
// and byte offsets agree.
QByteArray arquivo(const QStringList& linhas) { return linhas.join("\r\n").toLatin1() + "\r\n"; }

} // namespace

TEST(CobrancaRetorno, Itau341E653)
{
    for (const char* banco : {"341", "653"}) {
        // Three details: known codes, unknown or blank ones, and a zero credit date. The dates
        // 150370 and 150369 lie either side of the turn of the two-digit year: 70 is read as 1970
        // and 69 as 2069.
        Retorno r(arquivo({header400(banco), detalheItau("06", "01", "150370"), detalheItau("99", "  ", "150369"),
                           detalheItau("28", "13", "000000"), trailer400()}));
        ASSERT_EQ(r.erro, "<no error>") << banco;
        EXPECT_EQ(r.c.LayoutArquivo, laCNAB400);
        EXPECT_EQ(r.c.NumeroArquivo, 42);
        EXPECT_EQ(r.c.DataArquivo.date(), QDate(1970, 3, 15));
        ASSERT_EQ(r.c.Titulos().Count(), 3);
        EXPECT_EQ(r.t(0).TipoOcorrencia, toRetornoLiquidado);
        EXPECT_EQ(r.t(0).EspecieDocumento, edDuplicataMercantil);
        EXPECT_EQ(r.t(0).DataCredito, QDate(1970, 3, 15));
        EXPECT_EQ(r.t(0).ValorDocumento, reais(12345));
        EXPECT_EQ(r.t(0).ValorDespesaCobranca, reais(150));
        EXPECT_EQ(r.t(0).Cedente.Nome, "INDUSTRIA ACAO LTDA");
        EXPECT_EQ(r.t(0).Cedente.ContaBancaria.Banco.Codigo(), QLatin1String(banco));
        // These returns have no separate beneficiary code, so the account number serves as one.
        EXPECT_EQ(r.t(0).Cedente.CodigoCedente, "12345");
        // The 02 at column 2 describes the beneficiary, so it must not be taken for the payer's
        // type.
        EXPECT_EQ(r.t(0).Sacado.TipoInscricao, tiOutro);
        // An occurrence the reader does not know becomes "other" and does not stop the file. The
        // blank especie is treated alike.
        EXPECT_EQ(r.t(1).TipoOcorrencia, toRetornoOutrasOcorrencias);
        EXPECT_EQ(r.t(1).EspecieDocumento, edOutros);
        EXPECT_EQ(r.t(1).DataCredito, QDate(2069, 3, 15));
        EXPECT_EQ(r.t(2).TipoOcorrencia, toRetornoDebitoTarifas);
        EXPECT_EQ(r.t(2).EspecieDocumento, edNotaDebito);
        // A zero credit date is no date.
        EXPECT_FALSE(r.t(2).DataCredito.isValid());
    }
}

TEST(CobrancaRetorno, Itau341SemTrailerEDataDeArquivoZerada)
{
    // The last line is a detail (no trailer): it is read; a file date of
    // zeros is no date.
    Retorno r(arquivo({header400("341", "000000"), detalheItau("06", "01", "150370"), detalheItau("02", "01", "      ")}));
    ASSERT_EQ(r.erro, "<no error>");
    EXPECT_FALSE(r.c.DataArquivo.isValid());
    ASSERT_EQ(r.c.Titulos().Count(), 2);
    EXPECT_EQ(r.t(1).TipoOcorrencia, toRetornoRegistroConfirmado);
    // Six blanks count as no date, just as six zeros do.
    EXPECT_FALSE(r.t(1).DataCredito.isValid());
    // With no valid file date the report keeps the label and leaves the value empty.
    EXPECT_TRUE(r.c.GerarRelatorio().contains(QStringLiteral("Data do arquivo  : ")));
}

TEST(CobrancaRetorno, Caixa240)
{
    // Three titles in a row: T with U, T without U, then T, Y and U. A blank line before the
    // trailers must be skipped, and the line ends are plain LF.
    const QString linhas = header240() + "\n" + lote240() + "\n" + segT("06", "0000000001") + "\n" + segU("16082024")
        + "\n" + segT("30", "0000000002") + "\n" + segT("99", "0000000003", "00000000") + "\n"
        + Linha(240).em(1, "1040001").em(8, "3").em(14, "Y").s + "\n" + segU("00000000", "000000000000000") + "\n\n"
        + trailers240(9);
    Retorno r(linhas.toLatin1());
    ASSERT_EQ(r.erro, "<no error>");
    EXPECT_EQ(r.c.LayoutArquivo, laCNAB240);
    EXPECT_EQ(r.c.NumeroArquivo, 42);
    EXPECT_EQ(r.c.DataArquivo.date(), QDate(2026, 12, 19));
    // One title per T segment, although there are only two U segments.
    ASSERT_EQ(r.c.Titulos().Count(), 3);
    EXPECT_EQ(r.t(0).TipoOcorrencia, toRetornoLiquidado);
    EXPECT_EQ(r.t(0).ValorMoraJuros, reais(200));
    EXPECT_EQ(r.t(0).DataCredito, QDate(2024, 8, 16));
    EXPECT_EQ(r.t(0).Cedente.Nome, "INDUSTRIA ACAO LTDA");
    // Taken from the file header with its leading zero kept. The segments carry no agency, so the
    // reader has to hand the header's data on to each title.
    EXPECT_EQ(r.t(0).Cedente.ContaBancaria.CodigoAgencia, "01234");
    EXPECT_EQ(r.t(0).Sacado.Nome, "JOSE DA SILVA");
    // A T followed by a T: the first title keeps nothing of another's U.
    EXPECT_EQ(r.t(1).TipoOcorrencia, toRetornoRegistroRecusado);
    EXPECT_EQ(r.t(1).ValorMoraJuros, TblMoeda());
    EXPECT_FALSE(r.t(1).DataCredito.isValid());
    // The Y between T and U is passed over; a zero due date is no date.
    EXPECT_EQ(r.t(2).TipoOcorrencia, toRetornoOutrasOcorrencias);
    EXPECT_FALSE(r.t(2).DataVencimento.isValid());
    // This discount comes from the last U segment, which proves that it was joined to the third T
    // across the Y.
    EXPECT_EQ(r.t(2).ValorDesconto, reais(1000));
}

TEST(CobrancaRetorno, Caixa240SemTrailerESegundoLote)
{
    // Ends at the U segment. The title must be complete without a trailer to close it.
    const QString semTrailer = header240() + "\n" + lote240() + "\n" + segT("02", "0000000001") + "\n" + segU("00000000");
    Retorno a(semTrailer.toLatin1());
    ASSERT_EQ(a.erro, "<no error>");
    EXPECT_EQ(a.c.Titulos().Count(), 1);
    // The first batch ends with a T that has no U, closed by the batch trailer. A second batch
    // header follows, and its title must join the same list.
    const QString doisLotes = header240() + "\n" + lote240() + "\n" + segT("02", "0000000001") + "\n"
        + Linha(240).em(1, "1040001").em(8, "5").s + "\n" + lote240() + "\n" + segT("09", "0000000002") + "\n"
        + segU("00000000") + "\n" + trailers240(8);
    Retorno b(doisLotes.toLatin1());
    ASSERT_EQ(b.erro, "<no error>");
    ASSERT_EQ(b.c.Titulos().Count(), 2);
    EXPECT_EQ(b.t(1).TipoOcorrencia, toRetornoBaixado);
}

TEST(CobrancaRetorno, Caixa400)
{
    // The type 2 line between the details is passed over. Code 021 is read as paid, 099 as refused
    // and 007 as changed data.
    Retorno r(arquivo({header400("104", "010125"), detalheCaixa400("021", "150370"), detalheCaixa400("099", "000000"),
                       Linha(400).em(1, "2"), detalheCaixa400("007", "      ")}));
    ASSERT_EQ(r.erro, "<no error>");
    EXPECT_EQ(r.c.NumeroArquivo, 43);
    EXPECT_EQ(r.c.DataArquivo.date(), QDate(2025, 1, 1));
    ASSERT_EQ(r.c.Titulos().Count(), 3); // no trailer: the last detail is read too
    EXPECT_EQ(r.t(0).TipoOcorrencia, toRetornoLiquidado);
    // The raw code is kept beside the translated occurrence, so what the bank sent can still be
    // seen.
    EXPECT_EQ(r.t(0).MotivoRejeicaoComando, "021");
    EXPECT_EQ(r.t(0).DataCredito, QDate(1970, 3, 15));
    EXPECT_EQ(r.t(0).Cedente.ContaBancaria.NumeroConta, "00000012345");
    EXPECT_EQ(r.t(1).TipoOcorrencia, toRetornoRegistroRecusado);
    EXPECT_FALSE(r.t(1).DataCredito.isValid());
    EXPECT_EQ(r.t(2).TipoOcorrencia, toRetornoDadosAlterados);
    EXPECT_FALSE(r.t(2).DataCredito.isValid());
}

TEST(CobrancaRetorno, RecusasENumeroDaLinha)
{
    const QString dir = QStringLiteral("retorno.ret");
    struct Caso {
        const char* nome;
        QByteArray bytes;
        QString mensagem; // "%1": the file's path
        // Titles left in the list after the error. Those read before the bad line stay, so a
        // caller must not take a filled list for a complete file.
        int titulos = 0;
    };
    const std::vector<Caso> casos = {
        {"banco sem classe", arquivo({header400("999"), detalheItau("06", "01", "000000"), trailer400()}),
         QStringLiteral("Processamento de arquivos remessa / retorno para o banco 999 não está disponível")},
        {"400 sem cabeçalho de retorno",
         arquivo({Linha(400).em(1, "01REMESSA01"), trailer400(), trailer400()}),
         QStringLiteral("%1 não é um arquivo de retorno de cobrança com layout CNAB400")},
        {"240 de remessa", arquivo({header240("104", "1"), lote240(), trailer400()}),
         QStringLiteral("%1 não é um arquivo de retorno de cobrança com layout CNAB240")},
        {"240 lote de remessa", arquivo({header240(), lote240("R01"), segT("02", "1")}),
         QStringLiteral("Este não é um lote de retorno de cobrança")},
        {"240 header inválido", arquivo({Linha(240).em(1, "104").em(8, "1").em(143, "2"), lote240(), segT("02", "1")}),
         QStringLiteral("Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240")},
        {"399 colunas", arquivo({Linha(399), Linha(399), Linha(399)}),
         QStringLiteral("%1 não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400")},
        {"U sem T", arquivo({header240(), lote240(), segU("00000000"), trailers240(5)}),
         QStringLiteral("Linha 3: segmento U sem o segmento T do seu título")},
        {"código que não lê", arquivo({header240(), lote240(), segT("02", "1"), segU("00000000"), segT("0X", "2")}),
         QStringLiteral("Linha 5: '0X' não é um valor inteiro válido"), 1},
        {"data que não existe",
         arquivo({header400("341"), detalheItau("06", "01", "150370"), detalheItau("06", "01", "310224"), trailer400()}),
         QStringLiteral("Linha 3: '310224' não é uma data válida"), 1},
        {"valor que não lê",
         arquivo({header400("104"), detalheCaixa400("021", "150370"), Linha(400).s.replace(0, 1, "1").replace(79, 3, "021").replace(152, 13, "00000000001,0")}),
         QStringLiteral("Linha 3: '00000000001,0' não é um valor numérico válido"), 1},
    };
    for (const Caso& k : casos) {
        Retorno r(k.bytes);
        // The path is known only once the temporary folder exists, so it is filled in here, and
        // only where the text has a place for it.
        EXPECT_EQ(r.erro.toStdString(),
                  (k.mensagem.contains("%1") ? k.mensagem.arg(r.c.NomeArquivo) : k.mensagem).toStdString())
            << k.nome;
        EXPECT_EQ(r.c.Titulos().Count(), k.titulos) << k.nome;
    }
}

TEST(CobrancaRetorno, ArquivosHostis)
{
    // A minimal good file in four lines. The cases below cut it, lengthen it, or change its line
    // ends, encoding or single bytes.
    const QString h = header240();
    const QString l = lote240();
    const QString t = segT("06", "1");
    const QString u = segU("16082024");
    struct Caso {
        const char* nome;
        QByteArray bytes;
        bool lido;
        int titulos;
        QString mensagem; // "<no error>" or the start of the message
    };
    // Fewer than three lines give False without an error, and 1 MiB without a line end is one
    // line. A NUL in an unused column is accepted, but at offset 15 of the third line it falls in
    // the movement code and is refused. In the UTF-16 row the 6 counts the characters of three CR
    // LF pairs, doubled into bytes. QString's units have the host's byte order and the mark says
    // little-endian, so the row assumes such a host.
    const std::vector<Caso> casos = {
        {"vazio", QByteArray(), false, 0, "<no error>"},
        {"duas linhas", arquivo({h, l}), false, 0, "<no error>"},
        {"239 colunas", arquivo({h.left(239), l, t}), false, 0, "%1 não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400"},
        {"241 colunas", arquivo({h + " ", l, t}), false, 0, "%1 não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400"},
        {"só LF", (h + "\n" + l + "\n" + t + "\n" + u + "\n").toLatin1(), true, 1, "<no error>"},
        {"só CR", (h + "\r" + l + "\r" + t + "\r" + u).toLatin1(), true, 1, "<no error>"},
        {"UTF-8 com marca", "\xEF\xBB\xBF" + (h + "\r\n" + l + "\r\n" + t + "\r\n" + u).toUtf8(), true, 1, "<no error>"},
        {"UTF-16 com marca", QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>((h + "\r\n" + l + "\r\n" + t + "\r\n" + u).utf16()), (h.size() + l.size() + t.size() + u.size() + 6) * 2), true, 1, "<no error>"},
        {"bytes NUL", arquivo({h, l, t, u}).replace(2 * 242 + 100, 1, QByteArray(1, '\0')), true, 1, "<no error>"},
        {"NUL num código", arquivo({h, l, t, u}).replace(2 * 242 + 15, 1, QByteArray(1, '\0')), false, 0, "Linha 3: "},
        {"1 MiB sem fim de linha", QByteArray(1 << 20, '1'), false, 0, "<no error>"},
    };
    for (const Caso& k : casos) {
        Retorno r(k.bytes);
        const QString esperado = k.mensagem.contains("%1") ? k.mensagem.arg(r.c.NomeArquivo) : k.mensagem;
        // Compares the start only, as the case with the NUL in a code fixes nothing beyond the
        // line number.
        EXPECT_TRUE(r.erro.startsWith(esperado)) << k.nome << ": " << r.erro.toStdString();
        // Checked apart from the message, because False with no error and False after an error are
        // different outcomes here.
        EXPECT_EQ(r.lido, k.lido) << k.nome << ": " << r.erro.toStdString();
        EXPECT_EQ(r.c.Titulos().Count(), k.titulos) << k.nome;
    }
}

TEST(CobrancaRetorno, LeitoresSobrevivemALinhasHostis)
{
    // Each bank's reader, called with lines no container would pass it:
    // short details, a 1 MiB line, NUL characters. A result or a message
    // naming the line, never a crash.
    const QString mega(1 << 20, u'1');
    // Its first character is 1, so the readers take it for a detail and go on to its fields, where
    // the NUL characters are met.
    const QString nul = QString(400, QChar(0)).replace(0, 1, u'1');
    // The 1 MiB line is also a detail by its first character, and it reads without error because
    // ones are valid in numbers and 111111 is a valid date. The 20-column lines end before most of
    // their fields: a T still makes a title, and a U with no T before it is refused.
    const struct {
        const char16_t* classe;
        QStringList linhas;
        int titulos;
        QString inicio; // of the message; empty for none
    } casos[] = {
        {u"TblBanco341", {header400("341"), "1", trailer400()}, 0, "Linha 2: "},
        {u"TblBanco341", {header400("341"), mega}, 1, ""}, // every field of "1"s reads
        {u"TblBanco653", {header400("653"), nul}, 0, "Linha 2: "},
        {u"TblBanco104", {header400("104"), mega}, 1, ""},
        {u"TblBanco104", {header400("104"), nul}, 0, "Linha 2: "},
        {u"TblBanco104", {header240(), lote240(), Linha(20).em(8, "3").em(14, "T").em(16, "06"), mega}, 1, ""},
        {u"TblBanco104", {header240(), lote240(), Linha(20).em(8, "3").em(14, "U")}, 0, "Linha 3: "},
        {u"TblBanco104", {header240()}, 0, "Este não é um lote de retorno de cobrança"},
    };
    for (const auto& k : casos) {
        TblCobranca c;
        // Reaches the reader through the registry by class name. This skips the container's own
        // checks of width, line count and bank, which would have stopped these lines.
        const TblClasseBanco* b = TblRegistroBancos::instancia().localizar(k.classe);
        // Either part may be missing, a class not registered or a class without a reader, and the
        // next lines would call through it.
        ASSERT_TRUE(b && b->ops.LerRetorno);
        const QString erro = mensagemDe([&] { b->ops.LerRetorno(&c, k.linhas); });
        // Cut to 80 characters so that an error quoting the long line does not flood the test's
        // output.
        if (k.inicio.isEmpty())
            EXPECT_EQ(erro.left(80).toStdString(), "<no error>");
        else
            EXPECT_TRUE(erro.startsWith(k.inicio)) << erro.left(80).toStdString();
        EXPECT_EQ(c.Titulos().Count(), k.titulos);
    }
}

TEST(CobrancaRetorno, MenosDeTresLinhasNaoMudaNada)
{
    Retorno r(arquivo({header240(), lote240()}));
    EXPECT_EQ(r.erro, "<no error>");
    EXPECT_FALSE(r.lido);
    // The 240-column header was not acted on: layout and movement are still a new container's
    // defaults.
    EXPECT_EQ(r.c.LayoutArquivo, laCNAB400);
    EXPECT_EQ(r.c.TipoMovimento, tmRetorno);
    TblCobranca c;
    // The title is there to show that reading empties the list first: after the missing file is
    // refused, the old title is gone.
    c.Titulos().Add(TblTitulo());
    c.NomeArquivo = QStringLiteral("/nao/existe.ret");
    EXPECT_EQ(mensagemDe([&] { c.LerRetorno(); }), QStringLiteral("O arquivo /nao/existe.ret não foi localizado"));
    EXPECT_EQ(c.Titulos().Count(), 0);
}

TEST(CobrancaRetorno, ClassesConferemOBancoDoArquivo)
{
    // A return of bank 237 that is well formed, given directly to the classes of other banks. The
    // container would have picked the class from the file, so this check protects direct callers.
    const QStringList linhas{header400("237"), detalheItau("06", "01", "000000"), trailer400()};
    const struct {
        const char16_t* classe;
        QString mensagem;
    } casos[] = {
        {u"TblBanco341", QStringLiteral("Este não é um retorno de cobrança do banco 341 - Banco Itaú S.A.")},
        {u"TblBanco653", QStringLiteral("Este não é um retorno de cobrança do banco 653 - Banco Indusval S. A. - Voiter")},
        {u"TblBanco104", QStringLiteral("Este não é um retorno de cobrança do banco 104 - Caixa Econ. Federal")},
    };
    for (const auto& k : casos) {
        TblCobranca c;
        const TblClasseBanco* b = TblRegistroBancos::instancia().localizar(k.classe);
        ASSERT_TRUE(b && b->ops.LerRetorno);
        // The refusal must come from the header. With the detail read first, a title would already
        // be in the list.
        EXPECT_EQ(mensagemDe([&] { b->ops.LerRetorno(&c, linhas); }), k.mensagem);
        EXPECT_EQ(c.Titulos().Count(), 0);
    }
    // A 341 file with no type "1" line between header and trailer: no titles, True.
    TblCobranca c;
    const TblClasseBanco* b = TblRegistroBancos::instancia().localizar(u"TblBanco341");
    // A return without details counts as read. True therefore does not promise that there are
    // titles.
    EXPECT_TRUE(b->ops.LerRetorno(&c, QStringList{header400("341"), Linha(400).em(1, "2"), trailer400()}));
    EXPECT_EQ(c.Titulos().Count(), 0);
}

TEST(CobrancaRetorno, Caixa104TamanhoInvalido)
{
    TblCobranca c;
    const TblClasseBanco* b = TblRegistroBancos::instancia().localizar(u"TblBanco104");
    ASSERT_TRUE(b && b->ops.LerRetorno);
    // One line is enough here, as the minimum of three belongs to the container. The reader
    // chooses its layout by the width of the line, 240 or 400, and refuses 300.
    EXPECT_EQ(mensagemDe([&] { b->ops.LerRetorno(&c, QStringList{QString(300, u' ')}); }),
              QStringLiteral("Tamanho de registro inválido: 300"));
    // The layout changes even though the call threw: a new container starts at laCNAB400.
    EXPECT_EQ(c.LayoutArquivo, laOutro);
    // An empty list has no first line to measure, so it needs its own refusal before the width is
    // looked at.
    EXPECT_EQ(mensagemDe([&] { b->ops.LerRetorno(&c, QStringList{}); }),
              QStringLiteral("O retorno está vazio. Não há dados para processar"));
}
