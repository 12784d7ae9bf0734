// The platform's edit masks ("mask;saveLiterals;blank"), shared by the boleto
// layouts, which lay CNPJ, CPF and postal codes into them, and by the data
// edits of the windows, which show a field through one and store what the
// user typed. Header-only, as the boleto engine links nothing of the core.
//
// In the mask, "0 9 # L l A a C c" take one character of the text, "\" makes
// the next character a literal, "!" right-aligns a short text (leading blank
// characters), ">" and "<" switch to upper and lower case ("<>" back to as
// typed), anything else is a literal. The second field "0" means the stored
// text holds no literals; the third is the blank character.
#pragma once

#include <QString>
#include <QStringView>

namespace kf::util {

struct MascaraEdicao {
    QStringView corpo;
    QChar branco = u' ';
    bool salvaLiterais = true;

    explicit MascaraEdicao(QStringView mascara) : corpo(mascara)
    {
        const qsizetype ultimo = mascara.lastIndexOf(u';');
        if (ultimo < 0)
            return;
        if (ultimo + 1 < mascara.size())
            branco = mascara[ultimo + 1];
        corpo = mascara.left(ultimo);
        const qsizetype penultimo = corpo.lastIndexOf(u';');
        if (penultimo >= 0) {
            salvaLiterais = corpo.mid(penultimo + 1) != u"0";
            corpo = corpo.left(penultimo);
        }
    }

    static bool posicao(QChar c) { return QStringView(u"09#LlAaCc").contains(c); }

    // Walks the mask: `f(caractere, ehPosicao, caixa)` for every character
    // shown (caixa 1 upper, -1 lower, 0 as typed).
    template <class F> void percorre(F f) const
    {
        int caixa = 0;
        for (qsizetype i = 0; i < corpo.size(); ++i) {
            QChar m = corpo[i];
            if (m == u'!')
                continue;
            if (m == u'>') { caixa = 1; continue; }
            if (m == u'<') { caixa = (i + 1 < corpo.size() && corpo[i + 1] == u'>') ? (++i, 0) : -1; continue; }
            bool literal = false;
            if (m == u'\\' && i + 1 < corpo.size()) {
                m = corpo[++i];
                literal = true;
            }
            f(m, !literal && posicao(m), caixa);
        }
    }

    int posicoes() const
    {
        int n = 0;
        percorre([&](QChar, bool p, int) { n += p; });
        return n;
    }
    bool alinhaDireita() const
    {
        for (qsizetype i = 0; i < corpo.size(); ++i) {
            if (corpo[i] == u'\\')
                ++i;
            else if (corpo[i] == u'!')
                return true;
        }
        return false;
    }

    // The text laid into the mask.
    QString formatar(QStringView texto) const
    {
        QString entrada = texto.toString();
        const int n = posicoes();
        if (!salvaLiterais && alinhaDireita() && entrada.size() < n)
            entrada = QString(n - entrada.size(), branco) + entrada;
        QString saida;
        qsizetype t = 0;
        percorre([&](QChar m, bool p, int caixa) {
            if (p) {
                QChar c = t < entrada.size() ? entrada[t++] : branco;
                if (caixa > 0) c = c.toUpper();
                if (caixa < 0) c = c.toLower();
                saida += c;
            } else {
                saida += m;
                if (salvaLiterais && t < entrada.size() && entrada[t] == m)
                    ++t;
            }
        });
        return saida;
    }

    // What a text shown through the mask stores: without literals (second
    // field 0) the characters typed at the mask's positions, else the text
    // as shown; blanks at either end dropped. A text that is not in the
    // mask's shape (typed bare) keeps its characters that are no literals.
    QString valor(QStringView mostrado) const
    {
        QString saida;
        const QString modelo = formatar(QString());
        bool forma = mostrado.size() == modelo.size();
        if (forma) {
            qsizetype i = 0;
            percorre([&](QChar, bool p, int) {
                if (!p && mostrado[i] != modelo[i])
                    forma = false;
                ++i;
            });
        }
        if (salvaLiterais)
            saida = mostrado.toString();
        else if (forma) {
            qsizetype i = 0;
            percorre([&](QChar, bool p, int) {
                if (p)
                    saida += mostrado[i];
                ++i;
            });
        } else {
            for (QChar c : mostrado) {
                bool literal = false;
                percorre([&](QChar m, bool p, int) { literal = literal || (!p && m == c); });
                if (!literal)
                    saida += c;
            }
        }
        qsizetype ini = 0, fim = saida.size();
        while (ini < fim && (saida[ini] == branco || saida[ini] == u' '))
            ++ini;
        while (fim > ini && (saida[fim - 1] == branco || saida[fim - 1] == u' '))
            --fim;
        return saida.mid(ini, fim - ini);
    }
};

} // namespace kf::util
