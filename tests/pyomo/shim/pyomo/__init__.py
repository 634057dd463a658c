# Test stand-in for the Pyomo package: only the names that generated scripts
# use (pyomo.environ, pyomo.opt). Not Pyomo; see environ.py.
