#include "PanelText.h"


#include <QLocale>
#include <QObject>

#include <string>

namespace pegmoor::play {

namespace {

QString VerdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Keeps: return QObject::tr("✓ yes");
    case Verdict::Loses: return QObject::tr("✗ no");
    case Verdict::NotKnown: break;
    }
    return QObject::tr("? not known");
}

QString Count(int n, const QString& one, const QString& many) { return n == 1 ? one : many.arg(n); }

QString JumpText(const Jump& jump)
{
    std::string text;
    AppendMove(text, jump);
    return QString::fromStdString(text);
}

// Digits grouped in threes as the user's locale groups them (the C locale,
// which groups nothing, as English does).
QString Grouped(const std::string& digits)
{
    const QLocale locale;
    const bool omits = locale.language() == QLocale::C || (locale.numberOptions() & QLocale::OmitGroupSeparator);
    const QString separator = omits ? QStringLiteral(",") : locale.groupSeparator();
    QString text = QString::fromStdString(digits);
    for (qsizetype at = text.size() - 3; at > 0; at -= 3) text.insert(at, separator);
    return text;
}

} // namespace

QStringList HintCells(const JumpAdvice& advice)
{
    QStringList cells{JumpText(advice.Made), VerdictText(advice.Keeps)};
    if (advice.Counted)
        cells << QString::number(advice.Fewest) << Grouped(ToDecimal(advice.Games)) << Grouped(ToDecimal(advice.OnePegGames));
    return cells;
}

QString HintSummary(const Session& session, const WorkState& work)
{
    const std::vector<JumpAdvice>& advice = session.Hint();
    if (session.Choosing()) return QObject::tr("Pick the hole that starts empty, then press H for a hint.");
    if (advice.empty()) {
        if (work.Hinting) return QObject::tr("Working out every jump from here… %1").arg(work.HintReport);
        if (work.Cancelled) return QObject::tr("Cancelled. Press H for a hint.");
        if (session.Current().Over()) return QObject::tr("No jump is left.");
        return QObject::tr("Press H for a hint.");
    }
    const Session::Tally tally = session.HintTally();
    const bool counted = advice.front().Counted;
    QStringList parts;
    if (tally.Keeps > 0)
        parts << Count(tally.Keeps, QObject::tr("1 jump can still end with one peg (✓, solid arrow)"),
                       QObject::tr("%1 jumps can still end with one peg (✓, solid arrows)"));
    if (tally.Loses > 0) parts << Count(tally.Loses, QObject::tr("1 cannot (✗, dashed arrow)"), QObject::tr("%1 cannot (✗, dashed arrows)"));
    if (tally.NotKnown > 0)
        parts << Count(tally.NotKnown, QObject::tr("1 is not known yet (?, dotted)"), QObject::tr("%1 are not known yet (?, dotted)"));
    QString text = parts.join(QStringLiteral("; ")) + QLatin1Char('.');
    if (tally.Keeps == 0 && tally.NotKnown == 0) text = QObject::tr("No jump can end with one peg: every game from here leaves two or more.");
    if (work.Hinting)
        text += QLatin1Char(' ') + (counted || tally.NotKnown > 0 ? QObject::tr("Still working… %1").arg(work.HintReport)
                                                                  : QObject::tr("Counting the games… %1").arg(work.HintReport));
    else if (tally.NotKnown > 0)
        text += QLatin1Char(' ') + (work.Cancelled ? QObject::tr("Cancelled: press H to go on.") : QObject::tr("The memory limit stopped the search."));
    else if (work.Cancelled && !counted && FewestKnown(session.Rows()))
        text += QLatin1Char(' ') + QObject::tr("Cancelled before the games were counted: press H to count them.");
    return text;
}

QString SolutionSummary(const Session& session, const WorkState& work)
{
    if (work.Solving) return QObject::tr("Looking for a line from here… %1").arg(work.SolutionReport);
    if (session.HasSolution()) {
        const std::size_t at = session.SolutionAt();
        const std::size_t length = session.SolutionLength();
        QString text = QObject::tr("%1 in %2.").arg(Count(static_cast<int>(length), QObject::tr("1 jump"), QObject::tr("%1 jumps")),
                                                    Count(session.SolutionMoves(), QObject::tr("1 move"), QObject::tr("%1 moves")));
        if (at > 0)
            text += QLatin1Char(' ') + QObject::tr("Jump %1 of %2 made: %3 (outlined).").arg(at).arg(length).arg(JumpText(*session.StepMade()));
        if (const auto next = session.StepNext())
            text += QLatin1Char(' ') + QObject::tr("Next: %1 (bold arrow). Step with ◀ and ▶ (or Left and Right), or Play.").arg(JumpText(*next));
        else
            text += QLatin1Char(' ') + QObject::tr("The solution is played out.");
        return text;
    }
    if (!session.Refusal().empty()) {
        QString why = QString::fromStdString(session.Refusal());
        why[0] = why[0].toUpper();
        return why + QLatin1Char('.');
    }
    return work.Cancelled ? QObject::tr("Cancelled.") : QString();
}

} // namespace pegmoor::play
