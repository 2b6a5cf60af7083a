// The families of known definite integrals after the Gaussian one: each value the table builds
// is compared at 30 digits with a reference computed once by an independent quadrature
// (mpmath at 60 digits, with substitutions removing the endpoint singularities, and its
// oscillatory quadrature for the sine integrals), stored here as data. Parameters of the rows
// (exponents, rates, coefficients) were drawn at random within each family's range.
#include <gtest/gtest.h>

#include <string>

#include "integrate/definite_integral.h"
#include "integrate/known_integrals.h"
#include "integrate_testing.h"
#include "kernel/bigfloat.h"
#include "kernel/printer_infix.h"
#include "quadrature_testing.h"

namespace orvanel {
namespace {

using testing::parse_text;

struct Row {
    const char* f;
    const char* lower;
    const char* upper;
    const char* reference;  // 36 significant digits
};

const Row kRows[] = {
        {"x^2*(1 - x)^3", "0", "1", "0.0166666666666666666666666666666666667"},
        {"x^(3/2)*(1 - x)^(1/3)", "0", "1", "0.242944920922699027069896353803366471"},
        {"7*x^(-1/2)*(1 - x)^(5/4)", "0", "1", "8.74019184764039936821613196630373138"},
        {"exp(-2*x^3)", "0", "inf", "0.708758308025537575617325858845063177"},
        {"exp(-3/5*x^(5/2))", "0", "inf", "1.08840936834217436555001761052147063"},
        {"x^(-1/2)/(1 + x)", "0", "inf", "3.14159265358979323846264338327950288"},
        {"x^(-2/7)/(1 + x)", "0", "inf", "4.01824782454735364288723038754581601"},
        {"sin(x)^3/x", "0", "inf", "0.785398163397448309615660845819875721"},
        {"sin(x)^2/x^2", "0", "inf", "1.57079632679489661923132169163975144"},
        {"3*sin(-5/2*x)/x", "0", "inf", "-4.71238898038468985769396507491925433"},
        {"sin(x^2)", "0", "inf", "0.626657068657750125603941321202761313"},
        {"sin(x)*log(x)/x", "0", "inf", "-0.90668824619580174980656726563552001"},
        {"log(1 + x)/x", "0", "1", "0.822467033424113218236207583323012595"},
        {"log(1 + x^2)/x", "0", "1", "0.411233516712056609118103791661506297"},
        {"log(1 + x)/(1 + x^2)", "0", "1", "0.272198261287950266312586112279701743"},
        {"log(x)/(2 + x)", "0", "1", "-0.448414206923646202443064405915774321"},
        {"5*log(x)/(1 - x^2)", "0", "1", "-6.16850275068084913677155687492259446"},
        {"atan(x)^2/x", "0", "1", "0.386995600539435576164019191938255158"},
        {"atan(x)^2", "0", "1", "0.245281203466766431247724397119278822"},
        {"atan(x)^2/x^2", "0", "1", "0.843511841685034634002620051999528152"},
        {"x*atan(x)^2", "0", "1", "0.178025701950609258770110902401472009"},
        {"x/sinh(x)", "0", "inf", "2.46740110027233965470862274996903778"},
        {"exp(-x)/sqrt(x)", "0", "inf", "1.77245385090551602729816748334114518"},
        {"x^13*exp(-x^2)*log(x)", "0", "inf", "337.101180317724085090827823785167562"},
        {"x^10*exp(-x^2)", "0", "inf", "26.1713888922767600905745042462090968"},
        {"x^4*exp(-x^2)", "-inf", "inf", "1.32934038817913702047362561250585889"},
        {"x^7*exp(-x^2)", "0", "inf", "3.0"},
        {"asin(x)/x", "0", "1", "1.08879304515180106525034444911880697"},
        {"log(sin(x))", "0", "1/2*pi", "-1.08879304515180106525034444911880697"},
        {"cos(x)*log(cos(x))", "0", "1/2*pi", "-0.306852819440054690582767878541823432"},
        {"1/(sin(x) + cos(x))", "0", "1/2*pi", "1.24645048028046102678804016050113601"},
        {"log(x)*sin(x)", "0", "pi", "0.641182132994292799527016226500805952"},
        {"log(x)^2/(1 + x)", "0", "1", "1.80308535473939142809960724226717499"},
        {"sqrt(x^2 + 3)", "0", "1", "1.82395921650108226854643392769189428"},
        {"1/(x^4 + 1)", "-inf", "inf", "2.22144146907918312350794049503034685"},
        {"x^(1/2)/(1 + x^3)", "0", "inf", "1.04719755119659774615421446109316763"},
        {"x/(1 + x^3)^2", "0", "inf", "0.403066525385381744576461835031590163"},
        {"log(x)/(1 + x^2)^2", "0", "inf", "-0.785398163397448309615660845819875721"},
        {"x^2*log(x)/(1 + x^5)", "0", "inf", "0.134874376401231382694872741826876975"},
        {"x*log(x)^2/(1 + x^4)", "0", "inf", "0.4844730731296846902418174229234593"},
        {"x^2*sqrt(1 - x^2)", "0", "1", "0.19634954084936207740391521145496893"},
        {"log(x)*sqrt(1 - x^2)", "0", "1", "-0.937095604274624687433002647469341347"},
        {"x*log(x)^2*sqrt(1 - x^2)", "0", "1", "0.232827462629929867846832724890245695"},
        {"log(x)^2*log(1 + x)/x", "0", "1", "1.89406565899449183515300646894704383"},
        {"log(1 + x)*log(1 - x)/x", "0", "1", "-0.751285564474746428374836350944656244"},
        {"log(x)^2*log(1 - x)/x", "0", "1", "-2.16464646742227638303200739308233581"},
        {"log(1 + x)/(x*(1 + x))", "0", "inf", "1.64493406684822643647241516664602519"},
        {"(1 - cos(x))/x^2", "0", "inf", "1.57079632679489661923132169163975144"},
        {"x^2/(exp(2*x) + 1)", "0", "inf", "0.225385669342423928512450905283396873"},
        {"x^3/(exp(1/3*x) - 1)", "0", "inf", "526.009091583613161076777796519007601"},
        {"log(x)^5/(1 + x)", "0", "1", "-118.266130955692212491812709338194511"},
        {"log(x)^3/(1 - x)", "0", "1", "-6.49393940226682914909602217924700742"},
        {"sin(x)^4/x^4", "0", "inf", "1.04719755119659774615421446109316763"},
        {"sin(x)^7/x^7", "0", "inf", "0.802715102069579548386700590163473675"},
        {"log(x)^4/(1 + x^2)", "0", "inf", "47.8155757477002270723033296942868135"},
        {"log(1 + x^2)/(1 + x^2)", "0", "inf", "2.17758609030360213050068889823761395"},
        {"x^3*exp(-x)*log(x)", "0", "inf", "7.53670601059080283636092745950558541"},
        {"x*exp(-x^2)*log(x)", "0", "inf", "-0.144303916225383215151628022520600608"},
        {"1/(1 + x^2)^4", "0", "inf", "0.490873852123405193509788028637422326"},
        {"1/(x^4 + 16)", "0", "inf", "0.138840091817448945219246280939396678"},
        {"1/(3*x^2 + 2*x + 5)", "0", "inf", "0.350015723118102896832989178850329713"},
        {"log(x)/(1 + x)^3", "0", "inf", "-0.5"},
        {"x/cosh(x)", "0", "inf", "1.83193118835443803010920702986476822"},
        {"x*sin(x)*exp(-3*x)", "0", "inf", "0.06"},
        {"exp(-2*x^2 + x)", "-inf", "inf", "1.42019097590584305020384308768592033"},
        {"exp(-x^2 + 3)*cos(2*x)", "-inf", "inf", "13.0967609371065206024449235932149316"},
        {"exp(-x^2 + x)*sin(3*x)", "-inf", "inf", "0.239274652485203176968209691575036839"},
        {"1/sqrt(1 - x^4)", "0", "1", "1.31102877714605990523241979494555971"},
        {"sqrt(x/(1 - x))", "0", "1", "1.57079632679489661923132169163975144"},
        {"x/(1 + x)^3", "0", "1", "0.125"},
        {"1/(x*(1 + x)^2)", "1", "inf", "0.193147180559945309417232121458176568"},
        {"1/(x^4 + 1)", "0", "inf", "1.11072073453959156175397024751517342"},
        {"log(1 + cos(x))", "0", "pi", "-2.17758609030360213050068889823761395"},
        {"sin(x)^3*cos(x)^3", "0", "1/2*pi", "0.0833333333333333333333333333333333333"},
        {"x/sqrt(1 - x^4)", "0", "1", "0.785398163397448309615660845819875721"},
        {"log(1 + x)", "0", "1", "0.386294361119890618834464242916353136"},
        {"log(1 - x)", "0", "1", "-1.0"},
        {"1/(x^4 + 2*x^2 + 1)", "0", "inf", "0.785398163397448309615660845819875721"},
        {"x/(x^4 + 2*x^2 + 2)", "0", "inf", "0.392699081698724154807830422909937861"},
        {"exp(-x^2 + 2*x)*cos(x)", "-inf", "inf", "2.02736814690216384829306932628285005"},
        {"log(x)^2/(1 - x)^2", "0", "1", "3.28986813369645287294483033329205038"},
        {"log(x)^2/(1 + x^2)", "0", "1", "1.9378922925187387609672696916938372"},
        {"x/(exp(x) - 1)", "0", "inf", "1.64493406684822643647241516664602519"},
        {"sin(x)^pi", "0", "1/2*pi", "0.653811159783129122036842725877210429"},
        {"sech(x)", "-inf", "inf", "3.14159265358979323846264338327950288"},
        {"x*sqrt(1 - x^2)^(-1)*log(x)", "0", "1", "-0.306852819440054690582767878541823432"},
};

TEST(KnownIntegralFamilies, ValuesAgreeWithStoredQuadrature) {
    Context ctx;
    for (const Row& r : kRows) {
        SCOPED_TRACE(std::string(r.f) + " over [" + r.lower + ", " + r.upper + "]");
        const std::optional<Expr> v =
            known_definite_integral(ctx, parse_text(ctx, r.f), "x", parse_text(ctx, r.lower), parse_text(ctx, r.upper));
        ASSERT_TRUE(v);
        EXPECT_TRUE(testing::agrees_to_30_digits(ctx, *v, BigFloat(std::string(r.reference), 256)));
    }
}

// Inputs whose classical table value would be wrong: divergent integrals, parameters of unknown
// sign, radicands that vanish where the table assumes they do not, and powers past the caps.
TEST(KnownIntegralFamilies, DeclinesWhereTheClosedFormFails) {
    Context ctx;
    const Row declined[] = {
        {"x^(-1)*(1 - x)^3", "0", "1", nullptr},          // divergent at 0
        {"x^a*(1 - x)^2", "0", "1", nullptr},             // a may be -1 or below
        {"sin(c*x)/x", "0", "inf", nullptr},              // the sign of c decides the sign
        {"exp(-a*x^3)", "0", "inf", nullptr},             // a may be negative
        {"x^(3/2)/(1 + x)", "0", "inf", nullptr},         // divergent at infinity
        {"sqrt(x + x^2)/x", "0", "1", nullptr},           // convergent: sqrt(u) vanishes at 0
        {"x^3*log(x)^2/(1 + x^4)", "0", "inf", nullptr},  // divergent
        {"x/(exp(-x) - 1)", "0", "inf", nullptr},         // divergent
        {"x^(1/2)/(exp(x) - 1)", "0", "inf", nullptr},    // no closed form here
        {"log(x)^41/(1 - x)", "0", "1", nullptr},         // past the log-power cap
        {"sin(x)^61/x^61", "0", "inf", nullptr},          // past the sine-power cap
        {"x^7*exp(-x)*log(x)", "0", "inf", nullptr},
        {"x^2/(x^2 + a^2)^2", "0", "inf", nullptr},       // a may be negative
        {"x*sin(x)*exp(3*x)", "0", "inf", nullptr},       // divergent
        {"1/(x^2 + 2*x + 1)", "0", "inf", nullptr},
        {"sin(x)^n", "0", "1/2*pi", nullptr},              // divergent for n <= -1
    };
    for (const Row& r : declined) {
        EXPECT_FALSE(known_definite_integral(ctx, parse_text(ctx, r.f), "x", parse_text(ctx, r.lower), parse_text(ctx, r.upper)))
            << r.f << " over [" << r.lower << ", " << r.upper << "]";
    }
    // Divergent integrals the table answers with inf.
    for (const char* f : {"sqrt(1 + x)/x", "x*log(x)/(1 + x^2)", "x^2", "sqrt(x)"}) {
        const std::string hi = std::string(f) == "sqrt(1 + x)/x" ? "1" : "inf";
        const std::optional<Expr> v = known_definite_integral(ctx, parse_text(ctx, f), "x", parse_text(ctx, "0"), parse_text(ctx, hi));
        ASSERT_TRUE(v) << f;
        EXPECT_EQ(to_string(*v), "inf") << f;
    }
}

}  // namespace
}  // namespace orvanel
