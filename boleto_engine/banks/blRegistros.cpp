// Record writing and return-line reading shared by the collection files
// (blRegistros.h).
#include "boleto_engine/banks/blRegistros.h"

#include "boleto_engine/blDigitos.h"

namespace kf::boleto::bancos {

// m_linha is declared before m_escritor, so the buffer exists when the writer takes it. The layout
// and the output list are held by reference and must outlive the record. The setters share
// m_cursor and have to be called in table order; nothing reaches the list until fim runs.
Registro::Registro(const fw::Layout& layout, QStringList& saida)
    : m_layout(layout), m_saida(saida), m_escritor(layout, m_linha)
{
}

int Registro::largura(std::string_view campo)
{
    // The fields are written in table order: the cursor finds the next one.
    while (m_cursor < m_layout.fields.size()) {
        // The cursor moves past every field it looks at, matching or not. A misspelled name, or
        // one asked for after its field was passed, therefore runs to the end of the table and
        // throws. Two fields with the same name are served in turn.
        const fw::Field& f = m_layout.fields[m_cursor++];
        if (f.source == campo && f.kind != fw::Kind::Constant && f.kind != fw::Kind::Blank)
            return f.length;
    }
    throw std::logic_error(std::string(m_layout.name) + ": campo inexistente " + std::string(campo));
}

Registro& Registro::formatado(std::string_view campo, QStringView texto, bool esquerda, char fill)
{
    // Takes a field of up to 400 characters; a layout with a wider field needs a larger buffer
    // here and in num.
    char buf[400];
    const int w = largura(campo);
    detail::formatar(texto, w, esquerda, fill, buf);
    m_escritor.text(campo, std::string_view(buf, size_t(w)));
    return *this;
}

Registro& Registro::N(std::string_view campo, QStringView texto) { return formatado(campo, texto, false, '0'); }
Registro& Registro::FL(std::string_view campo, QStringView texto) { return formatado(campo, texto, true, '0'); }
Registro& Registro::A(std::string_view campo, QStringView texto) { return formatado(campo, texto, true, ' '); }
Registro& Registro::B(std::string_view campo, QStringView texto) { return formatado(campo, texto, false, ' '); }

Registro& Registro::num(std::string_view campo, qint64 v)
{
    // As F(decimal text, width): a longer number keeps its last digits, so
    // the record keeps its width (a batch's sequence past its five places).
    if (v < 0)
        return N(campo, QString::number(v));
    // Digits are filled from the right: with width 5, 42 gives "00042" and 123456 gives "23456".
    const int w = largura(campo);
    char buf[400];
    for (int i = w - 1; i >= 0; --i) {
        buf[i] = char('0' + v % 10);
        v /= 10;
    }
    m_escritor.text(campo, std::string_view(buf, size_t(w)));
    return *this;
}

Registro& Registro::codigo(std::string_view campo, const char* c)
{
    // The width is not used, but the call checks the name and moves the cursor on. The code itself
    // skips the formatting that N and A apply.
    largura(campo);
    m_escritor.text(campo, std::string_view(c));
    return *this;
}

namespace {

void doisDigitos(char* p, int v)
{
    // The outer remainder keeps the tens place to one character: 7 gives "07" and 123 gives "23".
    p[0] = char('0' + v / 10 % 10);
    p[1] = char('0' + v % 10);
}

} // namespace

Registro& Registro::data6(std::string_view campo, const QDate& d)
{
    largura(campo);
    char b[6] = {'0', '0', '0', '0', '0', '0'};
    if (d.isValid()) {
        doisDigitos(b, d.day());
        doisDigitos(b + 2, d.month());
        doisDigitos(b + 4, d.year() % 100);
    }
    m_escritor.text(campo, std::string_view(b, 6));
    return *this;
}

Registro& Registro::data8(std::string_view campo, const QDate& d)
{
    largura(campo);
    // The shared writer's FieldError becomes EblErro, the error type the other refusals here use.
    try {
        m_escritor.date(campo, d);
    } catch (const fw::FieldError& e) {
        throw EblErro(e.message());
    }
    return *this;
}

Registro& Registro::hora(std::string_view campo, const QTime& t)
{
    largura(campo);
    // An invalid time keeps these zeros, so in the record it looks the same as midnight.
    char b[6] = {'0', '0', '0', '0', '0', '0'};
    if (t.isValid()) {
        doisDigitos(b, t.hour());
        doisDigitos(b + 2, t.minute());
        doisDigitos(b + 4, t.second());
    }
    m_escritor.text(campo, std::string_view(b, 6));
    return *this;
}

Registro& Registro::valor(std::string_view campo, qint64 centavos)
{
    largura(campo);
    m_escritor.amount(campo, centavos);
    return *this;
}

void Registro::fim()
{
    // The writer must close the record before m_linha is read. The last two bytes are left off
    // because gravarLinhas adds CR LF to each line itself.
    m_escritor.end();
    // Every value went through FormatarCampo or is a digit: the record is ASCII.
    m_saida << QString::fromLatin1(m_linha.constData(), m_linha.size() - 2);
}

void recusarTitulo(const char* oQue, const TblTitulo& t)
{
    throw EblErro(QString::fromUtf8(oQue)
                  + QStringLiteral(" em remessa - Nosso número: %1 / Seu número: %2").arg(t.NossoNumero, t.SeuNumero));
}

qint64 centavosDe(TblMoeda m, int digitos, const TblTitulo& t)
{
    // The limit is 10 to the power of digitos: with 3 digits, 999 passes while 1000 and -1 are
    // refused. A qint64 holds this power up to 18 digits.
    qint64 limite = 1;
    for (int i = 0; i < digitos; ++i)
        limite *= 10;
    const qint64 c = m.centavos();
    if (c < 0 || c >= limite)
        recusarTitulo("Valor inválido", t);
    return c;
}

void LinhaRetorno::erro(const QString& texto) const
{
    throw EblErro(QStringLiteral("Linha %1: ").arg(m_numero) + texto);
}

int LinhaRetorno::inteiro(int inicio, int fim) const
{
    const QString s = aparado(inicio, fim);
    bool ok = false;
    // Unlike valor, a blank field is an error here, since toInt fails on empty text. The message
    // quotes the field untrimmed.
    const int v = s.toInt(&ok);
    if (!ok)
        erro(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto(inicio, fim)));
    return v;
}

TblMoeda LinhaRetorno::valor(int inicio, int fim) const
{
    const QString s = aparado(inicio, fim);
    if (s.isEmpty())
        return TblMoeda();
    qint64 v = 0;
    for (QChar c : s) {
        // Only plain digits pass, so a sign, a comma or an inner blank is an error. "0001250"
        // becomes 1250 cents.
        if (c < u'0' || c > u'9')
            erro(QStringLiteral("'%1' não é um valor numérico válido").arg(texto(inicio, fim)));
        v = v * 10 + (c.unicode() - u'0');
    }
    return TblMoeda::fromCentavos(v);
}

QDate LinhaRetorno::data(int inicio, int largura) const
{
    const QString s = texto(inicio, inicio + largura - 1);
    bool vazia = true;
    // Any mix of zeros and blanks counts as no date, and so does a field past the end of a short
    // line, where texto is empty.
    for (QChar c : s)
        if (c != u'0' && c != u' ')
            vazia = false;
    if (vazia)
        return QDate();
    int partes[3] = {0, 0, 0};
    const int tamanhos[3] = {2, 2, largura - 4};
    int pos = 0;
    for (int p = 0; p < 3; ++p) {
        const QString parte = s.mid(pos, tamanhos[p]);
        // The size test catches a line that ends in the middle of the date, where mid returns
        // fewer characters.
        bool ok = parte.size() == tamanhos[p];
        for (QChar c : parte)
            ok = ok && c >= u'0' && c <= u'9';
        if (!ok)
            erro(QStringLiteral("'%1' não é um valor inteiro válido").arg(parte));
        partes[p] = parte.toInt();
        pos += tamanhos[p];
    }
    int ano = partes[2];
    // With two digits, 69 becomes 2069 and 70 becomes 1970.
    if (largura == 6)
        ano += ano > 69 ? 1900 : 2000;
    const QDate d(ano, partes[1], partes[0]);
    if (!d.isValid())
        erro(QStringLiteral("'%1' não é uma data válida").arg(s));
    return d;
}

QDate LinhaRetorno::data6(int inicio) const { return data(inicio, 6); }
QDate LinhaRetorno::data8(int inicio) const { return data(inicio, 8); }

TTipoInscricao inscricaoLida(QStringView codigo, QStringView fisica, QStringView juridica)
{
    // The comparison is exact, so "1" does not match "01"; a code that fits neither gives tiOutro,
    // not an error.
    if (codigo == fisica)
        return tiPessoaFisica;
    if (codigo == juridica)
        return tiPessoaJuridica;
    return tiOutro;
}

// Empty parts keep their blanks: a street without a number has two blanks before the complement.
QString enderecoLinha(const TblEndereco& e) { return e.Rua + u' ' + e.Numero + u' ' + e.Complemento; }

} // namespace kf::boleto::bancos
