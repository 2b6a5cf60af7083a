#pragma once
// The benchmark corpus: textbook equations per method, with and without conditions. The same
// list stands in peer_ode.py.
namespace orvanel::bench {

inline constexpr const char* kOdeCorpus[] = {
    // first-order linear, constant and variable coefficients
    "y'+2*y=3, y(0)=1",
    "y'-y=exp(x), y(0)=0",
    "y'+2*y=sin(x), y(0)=0",
    "y'=x^2, y(0)=1",
    "y'+y=x, y(0)=2",
    "2*y'+y=cos(3*x), y(0)=0",
    "y'+y=x*exp(-x), y(0)=1",
    "y'+x*y=0, y(0)=1",
    "x*y'+y=x, y(1)=1",
    "y'+2*x*y=x",
    // second order, constant coefficients, polynomial, exponential and trigonometric forcing
    "y''+y=0, y(0)=1, y'(0)=0",
    "y''-3*y'+2*y=0, y(0)=0, y'(0)=1",
    "y''+2*y=4, y(0)=0, y'(0)=0",
    "y''+y=sin(x), y(0)=0, y'(0)=0",
    "y''-2*y'+y=exp(x), y(0)=1, y'(0)=0",
    "y''+4*y=x^2, y(0)=0, y'(0)=1",
    "y''+2*y'+5*y=exp(-x)*cos(2*x), y(0)=0, y'(0)=0",
    "y''+y'=x, y(0)=0, y'(0)=0",
    "y''-y=cosh(x), y(0)=0, y'(0)=0",
    "y''+3*y'+2*y=exp(x)+x, y(0)=0, y'(0)=0",
    "y''+y'+y=sin(x), y(0)=1, y'(0)=0",
    "y''-2*y=0, y(0)=1, y'(0)=0",
    "y''+9*y=cos(3*x)+sin(x), y(0)=0, y'(0)=0",
    "4*y''+4*y'+y=x*exp(-x/2), y(0)=1, y'(0)=0",
    "y''+y=0, y(0)=0, y(1)=1",
    // Bernoulli
    "y'=y^2+y",
    "y'=2*y-y^3",
    "y'+y/x=x*y^2",
};

}  // namespace orvanel::bench
