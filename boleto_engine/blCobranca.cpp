// Registry of the bank rule classes, dispatch of their operations with each
// site's messages, and the rules several banks share.
#include "boleto_engine/blCobranca.h"


namespace kf::boleto {

namespace bancos {
// Every bank class in registration order (generated from the bank list of
// boleto_engine/CMakeLists.txt).
void registrarTodos(TblRegistroBancos& r);
} // namespace bancos

bool TblClasseBanco::publica(QStringView operacao) const
{
    // Each answer is whether the bank's table has a function for that operation. Names are
    // compared exactly, and an unknown name gives false, just like an operation the bank lacks.
    if (operacao == u"GetNomeBanco") return ops.GetNomeBanco;
    if (operacao == u"CalcularDigitoNossoNumero") return ops.CalcularDigitoNossoNumero;
    if (operacao == u"GetCampoLivreCodigoBarra") return ops.GetCampoLivreCodigoBarra;
    if (operacao == u"FormatarBoleto") return ops.FormatarBoleto;
    if (operacao == u"GerarRemessa") return ops.GerarRemessa;
    if (operacao == u"LerRetorno") return ops.LerRetorno;
    if (operacao == u"DataJuliano") return ops.DataJuliano;
    return false;
}

TblRegistroBancos& TblRegistroBancos::instancia()
{
    static TblRegistroBancos registro;
    // Thread-safe one-time registration through the static's initialisation.
    static const bool carregado = [] {
        // registrarTodos has to work on the reference it receives: calling instancia from inside
        // it would re-enter an initialisation still under way. If it throws, the next call runs it
        // again, and registrar skips the classes already entered.
        bancos::registrarTodos(registro);
        return true;
    }();
    (void)carregado;
    return registro;
}

namespace {

// The numeric index of a three-digit text, or -1.
int indiceNumerico(QStringView tres)
{
    // Only three ASCII digits give an index, from 0 to 999: "001" gives 1, while "1" and "07X"
    // give -1.
    if (tres.size() != 3)
        return -1;
    int v = 0;
    for (QChar c : tres) {
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

} // namespace

void TblRegistroBancos::registrar(const TblClasseBanco& classe)
{
    // The first class registered under a name wins. Leaving here keeps the order list and both
    // lookups in step.
    if (m_porNome.contains(classe.nome))
        return;
    // The registry keeps the address and makes no copy, so the class object must live as long as
    // the registry.
    m_ordem.push_back(&classe);
    m_porNome.insert(classe.nome, &classe);
    if (classe.nome.startsWith(u"TblBanco")) {
        // Skips the eight letters of "TblBanco", so "TblBanco237" fills slot 237. A class with any
        // other ending can be found by name only.
        const int i = indiceNumerico(QStringView(classe.nome).mid(8));
        if (i >= 0)
            m_porNumero[i] = &classe;
    }
}

const TblClasseBanco* TblRegistroBancos::localizar(QStringView nome) const
{
    return m_porNome.value(nome.toString(), nullptr);
}

const TblClasseBanco* TblRegistroBancos::localizarPorCodigo(QStringView codigo) const
{
    // A stored bank code is empty or three characters: three digits index
    // the table directly.
    if (codigo.size() == 3) {
        // The slot is returned as it stands; callers test it for null, which is how an
        // unregistered bank is reported.
        const int i = indiceNumerico(codigo);
        if (i >= 0)
            return m_porNumero[i];
    }
    char tres[3];
    // Other codes are brought to three characters first: "1" becomes "001" and reaches slot 1, and
    // an empty code becomes "000" and reaches slot 0.
    detail::formatar(codigo, 3, false, '0', tres);
    int v = 0;
    bool numerico = true;
    for (char c : tres) {
        if (c < '0' || c > '9') {
            numerico = false;
            break;
        }
        v = v * 10 + (c - '0');
    }
    if (numerico)
        return m_porNumero[v];
    // Reached when the three characters are not all digits; such a bank has no slot and is found
    // by its class name. The length is passed because tres has no terminating zero.
    return localizar(QStringLiteral("TblBanco") + QString::fromLatin1(tres, 3));
}

QStringList TblRegistroBancos::nomes() const
{
    QStringList r;
    for (const auto* c : m_ordem)
        r << c->nome;
    return r;
}

namespace {

QString tresDigitos(QStringView codigo) { return F(codigo, 3); }

const TblClasseBanco& classeDoTitulo(const TblTitulo& t)
{
    const QString& codigo = t.Cedente.ContaBancaria.Banco.Codigo();
    // Shared by the digit and bar code operations, for which a bank without a class is an error.
    // FormatarBoletoDe does its own lookup because it accepts that case.
    const TblClasseBanco* c = TblRegistroBancos::instancia().localizarPorCodigo(codigo);
    if (!c)
        throw EblErro(QStringLiteral("Os boletos para o banco %1 não estão disponíveis").arg(tresDigitos(codigo)));
    return *c;
}

} // namespace

QString NomeBanco(QStringView codigo)
{
    const TblClasseBanco* c = TblRegistroBancos::instancia().localizarPorCodigo(codigo);
    if (!c)
        throw EblErro(QStringLiteral("O banco %1 não está disponível").arg(tresDigitos(codigo)));
    // A registered bank may still lack this operation. The two cases have separate messages, so a
    // caller can tell an unknown bank from one without a name.
    if (!c->ops.GetNomeBanco)
        throw EblErro(QStringLiteral("O nome do banco %1 não está disponível").arg(tresDigitos(codigo)));
    return c->ops.GetNomeBanco();
}

TblDigito DigitoNossoNumeroDe(const TblTitulo& t)
{
    const TblClasseBanco& c = classeDoTitulo(t);
    if (!c.ops.CalcularDigitoNossoNumero)
        throw EblErro(QStringLiteral("O cálculo do dígito do nosso número para o banco %1 não está disponível")
                          .arg(tresDigitos(t.Cedente.ContaBancaria.Banco.Codigo())));
    return c.ops.CalcularDigitoNossoNumero(t);
}

const TblClasseBanco& ClasseCodigoBarra(const TblTitulo& t)
{
    const TblClasseBanco& c = classeDoTitulo(t);
    // Checked here so that whoever receives the class can call GetCampoLivreCodigoBarra without
    // testing it again, as CampoLivreDe does.
    if (!c.ops.GetCampoLivreCodigoBarra)
        throw EblErro(QStringLiteral("A geração de código de barras para títulos do banco %1 não está disponível")
                          .arg(tresDigitos(t.Cedente.ContaBancaria.Banco.Codigo())));
    return c;
}

void CampoLivreDe(const TblTitulo& t, char* campo25)
{
    // The bank's function writes straight into the caller's buffer. The family layouts fill
    // positions 1 to 25, so campo25 needs room for at least that many characters.
    ClasseCodigoBarra(t).ops.GetCampoLivreCodigoBarra(t, campo25);
}

void FormatarBoletoDe(const TblTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero,
                      QString& ACarteira, QString& AEspecieDocumento, QString& AUsoBanco)
{
    const TblClasseBanco* c =
        TblRegistroBancos::instancia().localizarPorCodigo(t.Cedente.ContaBancaria.Banco.Codigo());
    // Not an error: the five texts keep whatever the caller put in them, so defaults have to be
    // set before the call.
    if (!c || !c->ops.FormatarBoleto)
        return;
    c->ops.FormatarBoleto(t, AAgenciaCodigoCedente, ANossoNumero, ACarteira, AEspecieDocumento, AUsoBanco);
}

namespace {

// The class found for a collection-file operation; none is the container's
// refusal for the bank.
const TblClasseBanco& classeDeArquivos(const TblClasseBanco* c, QStringView codigo)
{
    if (!c)
        throw EblErro(QStringLiteral("Processamento de arquivos remessa / retorno para o banco %1 não está disponível")
                          .arg(codigo));
    return *c;
}

} // namespace

bool GerarRemessaDe(QStringView codigo, TblCobranca* cobranca, QStringList& remessa)
{
    // The code is normalised by localizarPorCodigo, so a short code such as "1" finds bank 001
    // here. LerRetornoDe has no such step and needs all three characters.
    const TblClasseBanco& c = classeDeArquivos(TblRegistroBancos::instancia().localizarPorCodigo(codigo), codigo);
    if (!c.ops.GerarRemessa)
        throw EblErro(QStringLiteral("A geração de arquivo remessa para o banco %1 não está disponível").arg(codigo));
    // This answer decides whether TblCobranca::GerarRemessa writes the file; on false the
    // collected lines are dropped.
    return c.ops.GerarRemessa(cobranca, remessa);
}

bool LerRetornoDe(QStringView codigo, TblCobranca* cobranca, const QStringList& retorno)
{
    // A return file's bank field is looked up exactly as read.
    const TblClasseBanco& c = classeDeArquivos(
        TblRegistroBancos::instancia().localizar(QStringLiteral("TblBanco") + codigo.toString()), codigo);
    if (!c.ops.LerRetorno)
        throw EblErro(QStringLiteral("O processamento de arquivo retorno do banco %1 não está disponível").arg(codigo));
    return c.ops.LerRetorno(cobranca, retorno);
}

namespace regras {

TblDigito digito(int v)
{
    TblDigito d;
    // v must be from 0 to 9. A value of 10 would give ':', the character after '9', so callers
    // settle that case first, as regraP does.
    d.c[0] = char('0' + v);
    return d;
}

TblDigito regraP(int resto)
{
    // resto is a remainder from 0 to 10. The digit is 11 minus it: 2 gives 9 and 10 gives 1. A
    // remainder of 1 would give 10, which does not fit one character, hence the 'P'; 0 would give
    // 11 and is written as 0.
    if (resto == 1) {
        TblDigito d;
        d.c[0] = 'P';
        return d;
    }
    return digito(resto == 0 ? 0 : 11 - resto);
}

int anoDocumento(const TblTitulo& t)
{
    // A title without a valid document date takes the year of hoje(). The century is dropped, so
    // 2005 gives 5; anoDocumentoTexto pads that to "05".
    const QDate d = t.DataDocumento.isValid() ? t.DataDocumento : t.hoje();
    return d.year() % 100;
}

QString anoDocumentoTexto(const TblTitulo& t)
{
    return QString::number(anoDocumento(t)).rightJustified(2, u'0');
}

QString aparar(const QString& s)
{
    qsizetype b = 0, e = s.size();
    // Removes blanks and control characters, codes up to 0x20. QString::trimmed would also take a
    // no-break space, which stays here. On text made only of blanks b reaches e, the second loop
    // does not run and the result is empty.
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

int larguraCedente(const TblTitulo& t)
{
    const qsizetype n = t.Cedente.CodigoCedente.size();
    // Codes shorter than eight characters share width 7, and longer ones keep their own length so
    // that nothing is cut: "12345" gives 7 and a nine-character code gives 9.
    return n < 8 ? 7 : int(n);
}

QString digitoTexto(const TblTitulo& t) { return DigitoNossoNumeroDe(t).str(); }

QString agenciaCedente(const TblTitulo& t, int largura)
{
    // Agency "123", code "4567" and digit "8" at width 7 give "0123/0004567-8".
    return F(conta(t).CodigoAgencia, 4) + "/" + F(t.Cedente.CodigoCedente, largura) + "-"
        + t.Cedente.DigitoCodigoCedente;
}

QString agenciaDigitoCedente(const TblTitulo& t, int largura)
{
    // Same text with the agency's digit added: agency "123" with digit "4" gives
    // "0123-4/0004567-8".
    return F(conta(t).CodigoAgencia, 4) + "-" + conta(t).DigitoAgencia + "/" + F(t.Cedente.CodigoCedente, largura)
        + "-" + t.Cedente.DigitoCodigoCedente;
}

TblDigito digitoModulo11(QStringView x, int largura, int pesoMaximo)
{
    // The working text has a fixed size of 17, so largura must stay within it. The remainder goes
    // through digito and must come out as one digit.
    detail::Texto<17> b;
    b.F(x, largura);
    return digito(detail::modulo11(b.v(), pesoMaximo));
}

void textosPadrao(const TblTitulo& t, TblTextosBoleto& b, int larguraCarteira)
{
    b.cart = F(t.Carteira, larguraCarteira);
    b.esp = QStringLiteral("DM");
    // Written even when the account has no such text, which clears an earlier b.uso.
    // textosUsoInformado differs here: it leaves b.uso alone in that case.
    b.uso = aparar(conta(t).UsoBanco);
}

void textosUsoInformado(const TblTitulo& t, TblTextosBoleto& b, int larguraCarteira)
{
    b.cart = F(t.Carteira, larguraCarteira);
    b.esp = QStringLiteral("DM");
    usoSeInformado(t, b);
}

void usoSeInformado(const TblTitulo& t, TblTextosBoleto& b)
{
    // The trimmed text serves only for the test, so a field of blanks counts as not informed. A
    // given value is brought to seven places: "12" becomes "0000012".
    if (!aparar(conta(t).UsoBanco).isEmpty())
        b.uso = F(conta(t).UsoBanco, 7);
}

bool recusarRemessa(QStringView codigo, const QString& nome)
{
    // Never returns. The bool result lets a bank that publishes the operation only to refuse it
    // write the call as its return statement.
    throw EblErro(QStringLiteral("Geração de arquivo remessa não está disponível para o banco %1 - %2")
                      .arg(codigo, nome));
}

bool recusarRetorno(QStringView codigo, const QString& nome)
{
    throw EblErro(QStringLiteral("Processamento de arquivo retorno não está disponível para o banco %1 - %2")
                      .arg(codigo, nome));
}

QString nossoNumeroAgenciaCarteira(const TblTitulo& t, const QString& agencia, const char* separador)
{
    // Agency "0123", wallet "12", number "45", separator "-" and digit 6 give
    // "0123/012/0000000045-6". digitoTexto asks the title's bank for the digit, so a bank without
    // that operation makes this throw.
    return agencia + "/" + F(t.Carteira, 3) + "/" + F(t.NossoNumero, 10) + separador + digitoTexto(t);
}

void textosCarteira3(const TblTitulo& t, TblTextosBoleto& b, bool apararUso)
{
    b.cart = F(t.Carteira, 3);
    b.esp = QStringLiteral("DM");
    // With apararUso false the text is printed exactly as stored, with any blanks around it.
    b.uso = apararUso ? aparar(conta(t).UsoBanco) : conta(t).UsoBanco;
}

QString nossoNumeroDoCodigo(const TblTitulo& t, int largura, int minimo)
{
    const QString carregado = F(t.NossoNumero, largura);
    qsizetype zeros = 0;
    while (zeros < largura - minimo && carregado[zeros] == u'0')
        ++zeros;
    // The leading zeros go all together or not at all. With largura 10 and minimo 8, "12345678" is
    // padded to "0012345678" and comes back as eight digits, while "112345678" has one leading
    // zero and stays "0112345678". A number of zeros only keeps the last minimo of them.
    return carregado.mid(zeros == largura - minimo ? zeros : 0);
}

QString especie104(TEspecieDocumento e)
{
    // A kind without an abbreviation gives an empty text and no error, so the caller has to handle
    // that.
    switch (e) {
    case edApoliceSeguro: return QStringLiteral("AP");
    case edCheque: return QStringLiteral("CH");
    case edDuplicataMercantil: return QStringLiteral("DM");
    case edDuplicataMercantialIndicacao: return QStringLiteral("DMI");
    case edDuplicataRural: return QStringLiteral("DR");
    case edDuplicataServico: return QStringLiteral("DS");
    case edDuplicataServicoIndicacao: return QStringLiteral("DSI");
    case edFatura: return QStringLiteral("FAT");
    case edLetraCambio: return QStringLiteral("LC");
    case edMensalidadeEscolar: return QStringLiteral("ME");
    case edNotaCreditoComercial: return QStringLiteral("NCC");
    case edNotaCreditoExportacao: return QStringLiteral("NCE");
    case edNotaCreditoIndustrial: return QStringLiteral("NCI");
    case edNotaCreditoRural: return QStringLiteral("NCR");
    case edNotaDebito: return QStringLiteral("ND");
    case edNotaPromissoria: return QStringLiteral("NP");
    case edNotaPromissoriaRural: return QStringLiteral("NPR");
    case edNotaSeguro: return QStringLiteral("NS");
    case edParcelaConsorcio: return QStringLiteral("PC");
    case edRecibo: return QStringLiteral("RC");
    case edTriplicataMercantil: return QStringLiteral("TM");
    case edTriplicataServico: return QStringLiteral("TS");
    default: return QString();
    }
}

QString especie347(TEspecieDocumento e)
{
    // The plain and "Indicacao" forms share a code here, while especie104 keeps them apart as "DM"
    // and "DMI". Kinds not listed give an empty text.
    switch (e) {
    case edDuplicataMercantil:
    case edDuplicataMercantialIndicacao: return QStringLiteral("01");
    case edDuplicataServico:
    case edDuplicataServicoIndicacao: return QStringLiteral("08");
    case edNotaSeguro: return QStringLiteral("03");
    case edRecibo: return QStringLiteral("05");
    default: return QString();
    }
}

} // namespace regras
} // namespace kf::boleto
